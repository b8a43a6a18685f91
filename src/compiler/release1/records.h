// What the records of a release-1 text declare, and the readers and writers that share it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/tokens.h"
#include "compiler/context.h"
#include "compiler/release1/convert.h"

struct RvR1Background {
    int mode = 0, color = 0;
};

struct RvR1Brush {
    int hatch = 0, color = 0;
};

struct RvR1Pen {
    int style = 0, width = 0, color = 0;
};

struct RvR1Font {
    int height = 0, weight = 0;
    std::string face;
    uint8_t charset = 0, pitch = 0, family = 0, underline = 0, italic = 0;
};

struct RvR1Column {
    static constexpr size_t kMarkerLength = 3;

    int id = 0;
    std::string name;
    std::string type;  // As a table statement writes it; empty for a computed column.
    std::string expression;
    std::optional<std::string> dbName;  // May begin with a marker such as "(u)".
    std::optional<std::string> font, background, values, format, validation, initial;
    int color = 0, editStyle = 0, x = 0, y = 0, width = 0, height = 0;
    int tabSequence = 0, bitmap = 0, alignment = 0, accent = 0;
    bool key = false;
    bool displayed = false;
};

struct RvR1Table {
    struct SortKey {
        int column;
        bool descending;
    };
    struct Argument {
        std::string name;
        std::string_view type;
    };

    std::deque<RvR1Column> columns;
    std::string_view sourceKeyword;  // Empty without a source.
    std::string source;
    std::optional<std::string> updateTable, filter;
    std::vector<SortKey> sort;
    std::vector<Argument> arguments;
    std::optional<std::string> defaultFont, defaultBackground;
};

// Every reader throws RvSyntaxError when the tokens are not what it reads.
class RvR1Context : NonCopyable {
public:
    // A column has two names, so the table keeps the columns.
    using Declaration = std::variant<RvR1Background, RvR1Brush, RvR1Pen, RvR1Font, RvR1Column*, RvR1Table*>;

    struct Region {
        std::string_view band;
        std::optional<std::string> label;
    };

    RvR1Context(std::string_view text, RvR1Resolution screen) : tokens{text}, resolution{screen} {}

    int number();
    std::string word() { return rvRequired(tokens.word()); }
    std::string string() { return rvRequired(tokens.string()); }
    void expect(RvTokenKind kind) { rvRequire(tokens.accept(kind)); }
    void expectSymbol(std::string_view symbol) { rvRequire(tokens.acceptSymbol(symbol)); }
    std::optional<std::string> label();
    void skipRecord();

    // A record's arguments: "(" and a word that means nothing, then values that each follow a comma, then ");".
    void openArguments();
    int nextNumber();
    std::string nextWord();
    std::string nextString();
    void closeArguments();

    void declare(const std::optional<std::string>& name, Declaration record);
    // Null for a name that was not declared.
    Declaration* find(std::string_view name);
    template <class Record>
    Record& declared(std::string_view name) {
        Record* record = std::get_if<Record>(find(name));
        if (!record)
            throw RvSyntaxError{};
        return *record;
    }

    RvTokens tokens;
    const RvR1Resolution resolution;
    RvR1Table table;
    // In the order in which a drawing record's region is looked for.
    Region regions[4] = {{"header", {}}, {"footer", {}}, {"detail", {}}, {"summary", {}}};
    std::string bandStatements, objectStatements;

private:
    std::map<std::string, Declaration, std::less<>> names_;
};

// Each reader starts after the record's word.
void rvR1ReadTable(RvR1Context& context, const std::optional<std::string>& label);
void rvR1ReadSort(RvR1Context& context);
void rvR1ReadArguments(RvR1Context& context);
void rvR1ReadDefaults(RvR1Context& context);
void rvR1ReadRegion(RvR1Context& context, const std::optional<std::string>& label);
// False when the word is that of no drawing record.
bool rvR1ReadDrawing(RvR1Context& context, std::string_view record);
void rvR1SetAttribute(RvR1Context& context, std::string_view target);

std::string rvR1TableStatement(const RvR1Table& table);
std::string rvR1ColumnStatement(RvR1Context& context, const RvR1Column& column);

// Parts that several statements have.
std::string rvR1BackgroundText(const RvR1Background& background);
std::string rvR1FontText(const RvR1Font& font);
// The quoted value of an attribute that is exactly this text.
std::string rvR1Constant(std::string_view text);
