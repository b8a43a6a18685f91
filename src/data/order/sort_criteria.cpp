// Reading sort criteria. The short form, a list of column names or numbers that each end in A or D, is tried first;
// anything else is a list of expressions.
#include <algorithm>

#include "common/numbers.h"
#include "common/text.h"
#include "expr/compile.h"
#include "model/table.h"
#include "services/data.h"

namespace {

// Five digits make at most 99999, which fits an int.
constexpr size_t kMaxDigits = 5;
constexpr size_t kMaxNameLength = 49;
constexpr std::string_view kKeySeparators = ", \t\r\n\v\f";

// Bytes from 0x80 up count as letters, so names may hold characters outside ASCII. The cast is
// needed because char may be signed.
bool startsName(char c) {
    constexpr unsigned char kFirstNonAscii = 0x80;
    return isLetter(c) || static_cast<unsigned char>(c) >= kFirstNonAscii;
}

bool continuesName(char c) {
    return startsName(c) || isDigit(c) || c == '_' || c == '$';
}

// Also moves `text` past what it answers.
std::string_view takeWhile(std::string_view& text, bool (*belongs)(char)) {
    const std::string_view taken{text.begin(), std::ranges::find_if_not(text, belongs)};
    text.remove_prefix(taken.size());
    return taken;
}

// 0 when the text does not go on with a column.
int takeColumn(std::string_view& text, const RvTableDesc& table) {
    // The text must not be empty here; parseShortForm checks that in its loop condition.
    if (isDigit(text.front())) {
        const std::string_view digits = takeWhile(text, isDigit);
        return digits.size() <= kMaxDigits ? leadingNumber<int>(digits) : 0;
    }
    if (!startsName(text.front()))
        return 0;
    const std::string_view name = takeWhile(text, continuesName);
    text = trimLeft(text);
    return name.size() <= kMaxNameLength ? table.columnNumber(name) : 0;
}

// "2A, name D" gives column 2 ascending, then the column called name descending. One part that
// does not fit refuses the whole text: in "name asc" the a passes as the direction, but no
// direction follows "sc".
std::optional<RvSortKeyList> parseShortForm(const RvExprScope& scope, const RvTableDesc& table, std::string_view text) {
    RvSortKeyList keys;
    while (!(text = trimLeft(text, kKeySeparators)).empty()) {
        const int number = takeColumn(text, table);
        const RvColumnDesc* column = table.findColumn(number);
        const char order = text.empty() ? '\0' : upperAscii(text.front());
        if (!column || column->compute || column->isBlob() || (order != 'A' && order != 'D'))
            return std::nullopt;
        text.remove_prefix(1);
        RvAttr expression = rvExprColumnRoot(scope, number);
        if (!expression)
            return std::nullopt;
        keys.push_back({std::move(expression), order == 'D'});
    }
    return keys;
}

}  // namespace

std::optional<RvSortKeyList> rvParseSortKeys(const RvExprScope& scope, const RvTableDesc& table,
                                             std::string_view text) {
    // The short form works on its own copy of the view, so the expression parser still gets the
    // text from its start. An empty text succeeds here with an empty list.
    if (std::optional<RvSortKeyList> keys = parseShortForm(scope, table, text))
        return keys;
    return rvExprParseSortList(scope, text);
}
