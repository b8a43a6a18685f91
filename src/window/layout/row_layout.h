// Lays lines of rows out on pages, no further than anybody has asked. A line is one use of the detail band: one row, or
// several in an n-up detail. Lengths are the printer's pixels when there are pages to show, else the screen's.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "common/scope.h"

struct RvInstance;
struct RvNestedReport;
struct RvObject;
class RvPaintContext;

inline constexpr int kRvNoLevel = -1;

struct RvLinePlace {
    int64_t top() const { return y - headersHeight; }
    int64_t bottom() const { return y + height; }
    int64_t end() const { return bottom() + tailHeight; }

    int64_t y = 0;
    int headersHeight = 0;
    int height = 0;
    int tailHeight = 0;  // of the group trailers, and after the last line the summary
    int page = 0;        // on which it begins, from 0
    int pageInGroup = 1;
    int16_t headerLevel = kRvNoLevel;  // the outermost group whose header is drawn; all of them at the top of a page
    int8_t trailerLevel = kRvNoLevel;
    bool startsPage = false;
};

// The pages that a layout runs over. Page n begins at n times the page height.
struct RvPageFrame {
    int pageHeight = 0;  // 0 is one endless page
    // A nested report begins part of the way down, in each newspaper column of its first sheet, and leaves room on
    // every page for its own and its ancestors' headers and footers.
    int64_t firstTop = 0;
    int firstPages = 1;
    int reservedTop = 0, reservedBottom = 0;

    bool operator==(const RvPageFrame&) const = default;
};

class RvLayout : NonCopyable {
public:
    using Test = std::function<bool(const RvLinePlace&)>;
    using NestedReports = std::map<std::pair<const RvObject*, int>, std::shared_ptr<RvNestedReport>>;

    RvLayout(RvInstance& view, const RvPageFrame& frame);

    const RvPageFrame& frame() const { return frame_; }
    // False when the rows or the device are no longer those that it was made for. Follows rows that were appended.
    bool catchUp();

    int lineCount() const { return rowCount_ == 0 ? 0 : (rowCount_ - 1) / rowsPerLine_ + 1; }
    int lineOf(int row) const;
    int firstRowOf(int line) const { return line * rowsPerLine_; }
    int lastRowOf(int line) const;

    RvLinePlace line(int index);
    // The test must hold for every line after one for which it holds. Answers lineCount() when it holds for none.
    int firstLineWhere(const Test& test);
    // The last line that begins at or above y, else the first.
    int lineAt(int64_t y);
    int64_t end();
    int linesLeft() const { return isUniform() ? 0 : lineCount() - static_cast<int>(lines_.size()); }

    int64_t pageTop(int page) const { return int64_t{page} * frame_.pageHeight; }
    int64_t contentTop(int page) const;
    int lastPageOf(const RvLinePlace& line) const;
    int pageCount();
    // The first and the last line that show on the page.
    std::pair<int, int> linesOfPage(int page);

    // While a line is being measured, its place as far as that is known.
    const std::optional<RvLinePlace>& lineInProgress() const { return inProgress_; }
    bool isRunning() const { return running_; }

    NestedReports nestedReports;  // by report object and row
    int nestedWidth = 0;          // the right edge of the widest of them, in units

private:
    // What every place depends on, beside the definition and the values.
    struct Basis {
        const void* rows;
        int rowsPerLine, detailHeight, zoom, outputDpi;
        bool onPages, rowsVary, hasGroups;
        bool operator==(const Basis&) const = default;
    };

    Basis basis() const;
    bool isUniform() const { return uniformHeight_.has_value(); }
    void placeUntil(const std::function<bool()>& done);
    RvLinePlace placeNext(RvPaintContext* measuring);
    RvLinePlace startAfter(const RvLinePlace* previous) const;
    void findBreaks(int index, RvLinePlace& line) const;
    void measure(int index, int64_t top, RvLinePlace& line, RvPaintContext* measuring);
    int detailHeight(int row, RvPaintContext* measuring) const;

    RvInstance& view_;
    RvPageFrame frame_;
    Basis basis_;
    int rowCount_;
    int rowsPerLine_;
    std::optional<int> uniformHeight_;  // Lines of one height with nothing between them are computed, not stored.
    std::deque<RvLinePlace> lines_;
    std::optional<RvLinePlace> inProgress_;
    bool running_ = false;
};

// The layout for the rows and the viewport as they are now. Hold the pointer while using it: an expression may change
// the rows, and with them the instance's layout.
std::shared_ptr<RvLayout> rvLayoutOf(RvInstance& view);

// Where the instance keeps it, for those who swap in another.
std::shared_ptr<RvLayout>& rvLayoutSlot(const RvInstance& view);

bool rvLayoutIsRunning(const RvInstance& view);
// A paint that came while the layout was running could not be served; the window is repainted when it has finished.
void rvLayoutOwesPaint(const RvInstance& view);
