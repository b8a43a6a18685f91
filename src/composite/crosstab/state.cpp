#include "composite/crosstab/state.h"

#include <algorithm>
#include <charconv>
#include <ranges>

#include "common/text.h"
#include "model/composite_objects.h"
#include "services/frame.h"

namespace {

std::string withoutTabs(std::string text) {
    std::ranges::replace(text, '\t', ' ');
    return text;
}

std::optional<int> spanOf(std::string_view text) {
    int span = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), span);
    return error == std::errc{} && end == text.data() + text.size() && span >= 0 ? std::optional{span} : std::nullopt;
}

// The crosstab data split, for the table that it was split for.
struct SourceValueCache {
    const RvTableDesc* table = nullptr;
    std::vector<std::string> data;
    std::vector<std::vector<std::string>> columns;
};

}  // namespace

RvCrosstabState::~RvCrosstabState() {
    if (definition)
        rvClose(*definition);
}

RvCrosstabState& rvCrosstabState(const RvInstance& view) {
    return view.state<RvCrosstabState>();
}

std::optional<std::vector<std::vector<std::string>>> rvCrosstabParseData(const RvTableSpec& table, int rowColumns) {
    const std::vector<std::string>& texts = table.crosstabData;
    const int valueColumns = table.columnCount() - rowColumns;
    if (texts.empty() || valueColumns <= 0)
        return std::vector<std::vector<std::string>>{};
    const size_t levels = texts.size();
    std::vector<std::vector<std::string>> columns(static_cast<size_t>(valueColumns), std::vector<std::string>(levels));
    const std::vector<std::string_view> names = split(texts[0], '\t');
    for (size_t k = 0; k < names.size() && k < columns.size(); ++k)
        columns[k][levels - 1] = std::string{names[k]};
    for (size_t level = 1; level < levels; ++level) {
        size_t next = 0;
        for (const std::string_view piece : split(texts[level], '\t')) {
            if (piece.empty())
                continue;
            const size_t blank = piece.rfind(' ');
            const std::optional<int> span =
                blank == std::string_view::npos ? std::nullopt : spanOf(piece.substr(blank + 1));
            if (!span || next + static_cast<size_t>(*span) > columns.size())
                return std::nullopt;
            for (int i = 0; i < *span; ++i)
                columns[next++][levels - 1 - level] = std::string{piece.substr(0, blank)};
        }
        if (next != columns.size())
            return std::nullopt;
    }
    return columns;
}

std::vector<std::string> rvCrosstabWriteData(const std::vector<std::vector<std::string>>& columns) {
    const size_t levels = columns.empty() ? 0 : columns.front().size();
    if (levels == 0)
        return {};
    std::vector<std::string> texts(levels);
    for (size_t k = 0; k < columns.size(); ++k)
        texts[0] += (k ? "\t" : "") + withoutTabs(columns[k][levels - 1]);
    // A group of a level ends where the value of the level, or of one further out, changes. List n has one entry
    // wherever a group of the level n - 1 further out than the innermost ends (of the next one out, for the first
    // list), so that from the second list on a value is repeated for each group of the list before.
    for (size_t list = 1; list < levels; ++list) {
        const size_t level = levels - 1 - list;
        const size_t shared = levels - std::max<size_t>(1, list - 1);
        size_t since = 0;
        for (size_t k = 0; k < columns.size(); ++k) {
            ++since;
            const auto outer = columns[k].begin();
            const bool ends = k + 1 == columns.size() || !std::equal(outer, outer + shared, columns[k + 1].begin());
            if (!ends)
                continue;
            if (!texts[list].empty())
                texts[list] += '\t';
            texts[list] += withoutTabs(columns[k][level]) + ' ' + std::to_string(since);
            since = 0;
        }
    }
    return texts;
}

int rvCrosstabRowColumns(const RvInstance& view) {
    if (const RvCrosstabState* state = view.findState<RvCrosstabState>(); state && state->rowColumns > 0)
        return state->rowColumns;
    const RvCrosstabDef* crosstab = view.crosstabObject();
    return crosstab && crosstab->rows ? static_cast<int>(crosstab->rows->items.size()) : 0;
}

std::vector<std::string> rvCrosstabSourceValues(const RvInstance& view, int column) {
    const int rowColumns = rvCrosstabRowColumns(view);
    if (!view.crosstabObject() || column <= rowColumns || !view.table().hasColumn(column))
        return {};
    SourceValueCache& cache = view.state<SourceValueCache>();
    if (cache.table != &view.table() || cache.data != view.table().crosstabData) {
        cache.table = &view.table();
        cache.data = view.table().crosstabData;
        cache.columns = rvCrosstabParseData(view.table(), rowColumns).value_or(std::vector<std::vector<std::string>>{});
    }
    const size_t index = static_cast<size_t>(column - rowColumns - 1);
    return index < cache.columns.size() ? cache.columns[index] : std::vector<std::string>{};
}
