#include "compiler/declared_columns.h"

#include <fmt/format.h>

#include "base/tokens.h"

void RvDeclaredColumns::add(std::string name, std::optional<std::string> compute) {
    const int stored = compute ? 0 : ++storedCount_;
    columns_.push_back({std::move(name), std::move(compute), stored});
    shifted_ = shifted_ || (stored != 0 && stored != std::ssize(columns_));
}

const RvDeclaredColumns::Column* RvDeclaredColumns::find(int number) const {
    return number >= 1 && number <= std::ssize(columns_) ? &columns_[static_cast<size_t>(number - 1)] : nullptr;
}

int RvDeclaredColumns::storedNumber(int number) const {
    const Column* column = find(number);
    return column ? column->storedNumber : 0;
}

std::string RvDeclaredColumns::renumbered(std::string_view text, RvExprForm form) const {
    const size_t start = form == RvExprForm::DefaultFirst ? text.find('\t') : 0;
    if (!shifted_ || start == std::string_view::npos)
        return std::string{text};
    return std::string{text.substr(0, start)} + renumber(text.substr(start), false);
}

std::string RvDeclaredColumns::renumberedSort(std::string_view text) const {
    return shifted_ ? renumber(text, true) : std::string{text};
}

std::string RvDeclaredColumns::renumber(std::string_view text, bool isSort) const {
    std::string result;
    size_t copied = 0;
    int depth = 0;
    bool startsKey = isSort;
    RvTokens tokens{text};
    while (const std::optional<RvToken> token = tokens.next(RvTokenKind::Any)) {
        // A sort key may be a bare column number.
        const bool bare = startsKey && token->kind == RvTokenKind::Integer &&
                          (tokens.peekKind() != RvTokenKind::Symbol || tokens.peek().text == ",");
        const Column* column =
            bare || token->kind == RvTokenKind::ColumnNumber ? find(rvWrappedInteger(token->text)) : nullptr;
        if (column) {
            result += text.substr(copied, token->begin - copied);
            const bool byName = column->compute && !column->name.empty();
            result += byName ? column->name + ' ' : fmt::format("{}{}", bare ? "" : "#", column->storedNumber);
            copied = token->end;
        }
        depth += (token->kind == RvTokenKind::Open) - (token->kind == RvTokenKind::Close);
        startsKey = isSort && depth == 0 && token->kind == RvTokenKind::Symbol && token->text == ",";
    }
    return result.append(text.substr(copied));
}
