// The cell-range selection as text: its description, and the values in it.
#include <fmt/format.h>

#include "common/numbers.h"
#include "data/values/value_text.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "model/objects.h"
#include "services/editor.h"
#include "window/input/cell_selection.h"

namespace {

constexpr char kPasswordMask = '*';

std::string nameOf(const RvObject& object) {
    if (!object.name.empty())
        return object.name;
    const RvColumn* column = object.as<RvColumn>();
    return column ? fmt::format("#{}", column->column) : "no name";
}

std::optional<int> parseDigits(std::string_view text) {
    return !text.empty() && isDigit(text.front()) ? parseNumber<int>(text) : std::nullopt;
}

RvObject* findObject(const RvInstance& view, std::string_view name) {
    if (!name.starts_with('#'))
        return view.findObject(name);
    const RvColumnDesc* desc = view.table().findColumn(parseDigits(name.substr(1)).value_or(0));
    return desc ? desc->object.get() : nullptr;
}

std::optional<RvCellRange> parseRange(const RvInstance& view, std::string_view text) {
    const std::vector<std::string_view> fields = split(text, '/');
    if (fields.size() < 3)
        return std::nullopt;
    RvCellRange range{parseDigits(fields[0]).value_or(0) - 1, parseDigits(fields[1]).value_or(0) - 1};
    if (range.top() < 0 || range.bottom() >= view.table().rowCount())
        return std::nullopt;
    for (const std::string_view name : std::span{fields}.subspan(2)) {
        RvObject* object = findObject(view, name);
        if (!object)
            return std::nullopt;
        range.objects.push_back(object);
    }
    return range;
}

std::string valueText(RvInstance& view, const RvObject* object, int row) {
    if (const RvCompute* compute = object ? object->as<RvCompute>() : nullptr)
        return rvExprEvalText(view, compute->expression, row);
    const RvColumn* column = object ? object->as<RvColumn>() : nullptr;
    if (!column)
        return {};
    const std::string text = rvValueToText(view, row, *column);
    return column->style.has(RvEditOption::Password) ? std::string(text.size(), kPasswordMask) : text;
}

}  // namespace

std::string rvSelectToText(RvInstance& view) {
    std::vector<std::string> texts;
    for (const RvCellRange& range : rvCellRanges(view)) {
        if (range.objects.empty())
            continue;
        std::string& text = texts.emplace_back(fmt::format("{}/{}", range.firstRow + 1, range.lastRow + 1));
        for (const RvObjectRef& object : range.objects)
            text += '/' + nameOf(*object.get());
    }
    return join(texts, ";");
}

bool rvSelectFromText(RvInstance& view, std::string_view text) {
    text = trimLeft(text, " ");
    std::vector<RvCellRange> ranges;
    if (!text.empty()) {
        text.remove_suffix(text.ends_with(';') || text.ends_with('/'));
        for (const std::string_view part : split(text, ';')) {
            std::optional<RvCellRange> range = parseRange(view, part);
            if (!range)
                return false;
            ranges.push_back(std::move(*range));
        }
    }
    rvSelectClear(view);
    rvSetCellRanges(view, std::move(ranges));
    return true;
}

std::string rvSelectCopyText(RvInstance& view) {
    std::string text;
    std::string_view beforeLine;
    // A copy, since evaluating a computed field may run a script.
    for (const RvCellRange& range : std::vector{rvCellRanges(view)}) {
        for (int row = range.top(); row <= range.bottom() && !range.objects.empty(); ++row) {
            std::string_view before = std::exchange(beforeLine, "\r\n");
            for (const RvObjectRef& object : range.objects)
                text.append(std::exchange(before, "\t")).append(valueText(view, object.get(), row));
        }
    }
    return text;
}
