/*
 * Resolves a number to either a table column or a computed field and gives the item's type, value
 * or text. Numbers above kComputeIdBase can belong to computed fields, whose results are evaluated
 * for the row on request, while columns are read from the row store. rvItemText builds on the
 * value and the type, and needs both to format a column.
 */
#include "data/values/items.h"

#include "data/order/key_values.h"
#include "data/values/value_text.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "model/objects.h"

RvCompute* rvFindComputedField(const RvInstance& view, int number) {
    if (number <= kComputeIdBase)
        return nullptr;
    for (RvCompute* field : view.objectsOf<RvCompute>()) {
        if (field->id == number)
            return field;
    }
    return nullptr;
}

int rvItemNumber(const RvInstance& view, std::string_view name) {
    // A table column wins over an object of the same name. Only when no column answers are objects
    // searched, where a column object stands for its column even under another name.
    if (const int column = view.table().columnNumber(name))
        return column;
    const RvObject* object = view.findObject(name);
    if (const auto* field = object ? object->as<RvCompute>() : nullptr)
        return field->id;
    const auto* column = object ? object->as<RvColumn>() : nullptr;
    return column ? column->column : 0;
}

std::optional<RvColumnType> rvItemType(const RvInstance& view, int number) {
    if (const RvColumnDesc* column = view.table().findColumn(number))
        return column->type;
    const RvCompute* field = rvFindComputedField(view, number);
    if (!field || !field->expression)
        return std::nullopt;
    switch (field->expression->kind) {
    case RvAttrKind::Boolean:
    case RvAttrKind::String:
    case RvAttrKind::Format:
    case RvAttrKind::Bitmap:
    case RvAttrKind::Pointer: return RvColumnType::Char;
    case RvAttrKind::Double:
    case RvAttrKind::Integer: return RvColumnType::Number;
    case RvAttrKind::Date: return RvColumnType::Date;
    case RvAttrKind::Time: return RvColumnType::Time;
    case RvAttrKind::DateTime: return RvColumnType::DateTime;
    default: return std::nullopt;
    }
}

RvValue rvItemValue(RvInstance& view, int row, int number) {
    const RvRowStore& store = *view.table().rows;
    // Tested before the kind of number, so a computed field is not evaluated for a row that does
    // not exist.
    if (!store.contains(row))
        return {};
    if (const RvCompute* field = rvFindComputedField(view, number))
        return rvEvalKey(RvAttr{field->expression}, {view, row});
    return store.value(store.row(row), number);
}

std::optional<std::string> rvItemText(RvInstance& view, int row, int number) {
    if (const RvCompute* field = rvFindComputedField(view, number)) {
        std::string text = rvExprEvalFormatted(view, field->expression, field->format, row).text;
        // An empty text does not prove null, since an expression can yield an empty string, so the
        // value itself is asked. A null that the format shows as some text is returned as that
        // text.
        const bool isNull = text.empty() && rvIsNull(rvItemValue(view, row, number));
        return isNull ? std::nullopt : std::optional{std::move(text)};
    }
    const RvValue value = rvItemValue(view, row, number);
    const std::optional<RvColumnType> type = rvItemType(view, number);
    if (rvIsNull(value) || !type)
        return std::nullopt;
    return rvFormatItemValue(view, rvViewOf(value), *type);
}
