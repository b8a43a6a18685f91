// What the statement parsers work with: the tokens, the readers of plain values and the definition being built.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/tokens.h"
#include "common/scope.h"
#include "compiler/declared_columns.h"
#include "expr/compile.h"
#include "model/attributes/words.h"
#include "model/instance.h"

struct RvCompute;

// Every fault in a definition or a Modify statement. It is reported by the place that the tokens have reached.
struct RvSyntaxError {};

inline void rvRequire(bool condition) {
    if (!condition)
        throw RvSyntaxError{};
}

template <class Value>
Value rvRequired(std::optional<Value> value) {
    rvRequire(value.has_value());
    return std::move(*value);
}

std::string rvSyntaxErrorText(const RvTokens& tokens);

// What has to wait until a whole definition has been read.
struct RvUnfinished {
    bool hasTable = false;
    bool columnsInUse = false;  // Something refers to the table's columns by number.
    bool dynamicCrosstab = false;
    RvDeclaredColumns columns;
    std::optional<std::string> tableSort;
    std::vector<std::pair<RvGroup*, std::string>> groupSorts;
    std::multimap<int, RvCompute*> computedColumns;  // By declared number; they take their ids last.
};

// Every reader throws RvSyntaxError when the tokens are not what it reads.
class RvCompileContext : NonCopyable {
public:
    // Without `pending`, statements add to a definition that is already complete, as Modify's do.
    RvCompileContext(RvInstance& instance, RvTokens& stream, RvUnfinished* pending = nullptr)
        : view{instance}, tokens{stream}, unfinished{pending} {}

    std::optional<int> optionalInteger();
    int integer() { return rvRequired(optionalInteger()); }
    std::string word() { return rvRequired(tokens.word()); }
    std::string string() { return rvRequired(tokens.string()); }
    bool boolean() { return oneOf(kBooleanWords); }
    template <class Value, size_t Count>
    Value oneOf(const RvWord<Value> (&words)[Count]) {
        return rvRequired(rvValueOfWord(words, word()));
    }
    void expect(RvTokenKind kind) { rvRequire(tokens.accept(kind)); }
    void expectSymbol(std::string_view symbol) { rvRequire(tokens.acceptSymbol(symbol)); }

    RvBand& band();
    std::vector<RvAttr> argumentList();

    // A text that does not compile is no error: it gives a deferred default, which is tried again at the end.
    RvAttr attribute(std::string_view text, RvAttrKind kind, RvUnitKind unit = RvUnitKind::None);
    // The same for a text that is never split into a default and an expression, over the columns of any table.
    RvAttr expression(const RvTableDesc& table, std::string_view text, RvAttrKind kind);
    RvAttr defaultFormat(RvColumnType type);

    // The table's number for a column that the text refers to by number; 0 when the table does not hold it.
    int storedColumn(int written) const;

    RvInstance& view;
    RvTokens& tokens;
    RvUnfinished* const unfinished;

private:
    RvAttr compile(const RvTableDesc& table, std::string_view text, RvAttrKind kind, RvExprForm form);

    // Most constants of a definition are repeats.
    std::unordered_multimap<std::string_view, RvAttr> shared_;
};

// How the text of an attribute of that kind is taken.
constexpr RvExprForm rvFormOf(RvAttrKind kind) {
    const bool whole = kind == RvAttrKind::Double || kind == RvAttrKind::Any || kind == RvAttrKind::List;
    return whole ? RvExprForm::Expression : RvExprForm::DefaultFirst;
}

RvAttr rvDeferredAttr(std::string_view text, RvAttrKind kind);
