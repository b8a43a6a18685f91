// The hidden RecordView that evaluates a graph's display expressions. Its one row holds the fields of a BgrTextRow.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bgraph/model/text_row.h"
#include "model/expression.h"

// Evaluating needs no window, and what it compiles is kept from one drawing to the next. A window is opened only for
// callers and dialogs, to edit expressions on.
class BgrTextView final : public BgrTextSource, NonCopyable {
public:
    explicit BgrTextView(void* ownerContext) : ownerContext_{ownerContext} {}
    ~BgrTextView() { closeWindow(); }

    BgrValue evaluate(const BgrGraph& graph, BgrTextKind kind, const BgrTextRow& row) override;
    // Whether the text is an expression, rather than a text to be shown as it is.
    bool compiles(const BgrGraph& graph, std::string_view expression);
    // The type of column that the text's values would fill: number, datetime, time, or char for any other, and for a
    // text that is no expression.
    RvColumnType valueType(const BgrGraph& graph, std::string_view expression);

    // Replaces the window, unless it is anchored. With a kind it has only the columns that mean something to that text,
    // and the other texts are empty. Null on failure.
    HWND openWindow(const BgrGraph& graph, std::optional<BgrTextKind> only = std::nullopt);
    // Puts the graph's first item into the window's row, if there is a window.
    void fillWindow(const BgrGraph& graph);
    // An anchored window is its caller's, and stays open.
    void closeWindow() noexcept;
    HWND anchorWindow(const BgrGraph& graph, HWND parent);
    void releaseAnchor() { anchored_ = false; }

private:
    struct Compiled {
        std::string text;
        RvAttr expression;  // Null when the text does not compile.
    };

    // Null when it cannot be made.
    std::shared_ptr<RvInstance> evaluatorFor(const BgrGraph& graph);
    std::string fieldsSyntax(const BgrGraph& graph, std::optional<BgrTextKind> only, bool withFormats);
    std::shared_ptr<RvInstance> windowView() const;

    void* ownerContext_;
    std::shared_ptr<RvInstance> evaluator_;
    std::pair<BgrDataType, BgrDataType> evaluatorTypes_;  // Of its category and value columns.
    std::array<Compiled, kBgrTextKindCount> compiled_;
    std::weak_ptr<RvInstance> windowView_;
    bool anchored_ = false;
};

// The row as it is for the first item of the first series, which previews show.
BgrTextRow bgrSampleRow(const BgrGraph& graph);
