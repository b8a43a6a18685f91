// The exports that read an item.
#include <recordview/items.h>

#include <new>

#include "api/caller_text.h"
#include "data/query/query_mode.h"
#include "data/values/conversion.h"
#include "data/values/items.h"
#include "data/values/value_text.h"
#include "expr/compile.h"
#include "expr/evaluate.h"
#include "model/drawing_objects.h"
#include "services/enter.h"

namespace {

struct Request {
    HWND window;
    LONG row;
    short column;
    short buffer;
    BOOL original;
};

// An item that exists: in a column, or of a computed field.
struct Item {
    RvInstance& view;
    int index;
    int number;
    RvColumnType type;
    RvValue value;  // Null for a computed field.
    RvAttr expression;

    bool isComputed() const { return number > kComputeIdBase; }
};

template <class Use>
short withItem(const Request& request, Use use) {
    return rvEnter(request.window, [&](RvInstance& view) -> short {
        const RvDataRowsScope dataRows{view};
        const RvRowStore& store = *view.table().rows;
        const std::optional<RvBuffer> buffer = rvBufferFromNumber(request.buffer);
        if (!buffer)
            return RV_BAD_ARGUMENT;
        if (request.row < 1 || request.row > store.count(*buffer))
            return RV_BAD_ROW;
        const std::optional<RvColumnType> type = rvItemType(view, request.column);
        if (!type)
            return RV_BAD_COLUMN;

        Item item{view, request.row - 1, request.column, *type, {}, {}};
        const RvRow& row = store.row(item.index, *buffer);
        if (item.isComputed())
            item.expression = rvFindComputedField(view, item.number)->expression;
        else
            item.value = request.original ? store.original(row, item.number) : store.value(row, item.number);
        return use(item);
    });
}

template <class Number, class Out>
short getNumber(const Request& request, RvColumnType as, Out* out) {
    if (!out)
        return RV_BAD_ARGUMENT;
    return withItem(request, [&](Item& item) -> short {
        if (item.isComputed()) {
            if (const double result = rvExprEvalNumber(item.expression, {item.view, item.index}); !rvIsNull(result))
                item.value = result;
        } else if (!rvIsNumeric(item.type)) {
            return RV_BAD_VALUE;
        }
        if (rvIsNull(item.value))
            return RV_NO_OBJECT;
        const std::optional<RvValue> converted = rvConvertNumber(rvViewOf(item.value), as);
        if (!converted)
            return RV_BAD_VALUE;
        *out = std::get<Number>(*converted);
        return RV_OK;
    });
}

// `deliver` is given nothing for null.
template <class Deliver>
short getText(const Request& request, Deliver deliver) {
    return withItem(request, [&](Item& item) -> short {
        if (rvIsBlob(item.type))
            return RV_BAD_VALUE;
        std::optional<std::string> text;
        if (item.isComputed())
            text = rvItemText(item.view, item.index, item.number);
        else if (!rvIsNull(item.value))
            text = rvFormatItemValue(item.view, rvViewOf(item.value), item.type);
        deliver(text);
        return text ? RV_OK : RV_NO_OBJECT;
    });
}

short valueSize(RvColumnType type) {
    switch (type) {
    case RvColumnType::Number: return sizeof(double);
    case RvColumnType::DateTime:
    case RvColumnType::Date:
    case RvColumnType::Time: return sizeof(VmDateTime);
    case RvColumnType::Decimal: return sizeof(VmDecimal);
    case RvColumnType::Real: return sizeof(float);
    case RvColumnType::Long:
    case RvColumnType::UnsignedLong: return sizeof(LONG);
    default: return RV_BAD_COLUMN;
    }
}

}  // namespace

short RV_API rvGetItemDateTime(HWND window, LONG row, short column, VmDateTime* value, short buffer, BOOL original) {
    if (!value)
        return RV_BAD_ARGUMENT;
    return withItem({window, row, column, buffer, original}, [&](Item& item) -> short {
        if (item.isComputed()) {
            if (const RvDateTime result = rvExprEvalDateTime(item.expression, {item.view, item.index});
                !result.isNull())
                item.value = result;
        } else if (!rvIsDateOrTime(item.type)) {
            return RV_BAD_VALUE;
        }
        const auto* moment = std::get_if<RvDateTime>(&item.value);
        if (!moment)
            return RV_NO_OBJECT;
        *value = *moment;
        return RV_OK;
    });
}

short RV_API rvGetItemDecimal(HWND window, LONG row, short column, VmDecimal* value, short buffer, BOOL original) {
    return getNumber<RvDecimal>({window, row, column, buffer, original}, RvColumnType::Decimal, value);
}

short RV_API rvGetItemDouble(HWND window, LONG row, short column, double* value, short buffer, BOOL original) {
    return getNumber<double>({window, row, column, buffer, original}, RvColumnType::Number, value);
}

short RV_API rvGetItemString(HWND window, LONG row, short column, char* text, short size, short buffer, BOOL original) {
    if (!rvIsBuffer(text, size))
        return RV_BAD_ARGUMENT;
    return getText({window, row, column, buffer, original},
                   [&](const std::optional<std::string>& found) { rvCopyToCaller(text, size, found.value_or("")); });
}

short RV_API rvGetItemStringPooled(HWND window, LONG row, short column, char** text, short size, short buffer,
                                   BOOL original, WORD* blockSize, VmPool* pool, VmHeap* heap) {
    if (!text || (size == 0 ? !pool : !rvIsBuffer(*text, size)))
        return RV_BAD_ARGUMENT;
    return getText({window, row, column, buffer, original}, [&](const std::optional<std::string>& found) {
        if (!found) {
            *text = nullptr;
        } else if (size > 0) {
            rvCopyToCaller(*text, size, *found);
        } else {
            *text = vmPoolStrDup(pool, found->c_str(), heap);
            if (!*text)
                throw std::bad_alloc{};
            if (blockSize)
                *blockSize = saturate<WORD>(found->size() + 1);
        }
    });
}

short RV_API rvGetItemLength(HWND window, LONG row, short column, short buffer, BOOL original) {
    return withItem({window, row, column, buffer, original}, [](Item& item) -> short {
        if (item.isComputed())
            return saturate<short>(rvExprMaxTextLength(RvViewScope{item.view}, item.expression));
        if (!rvIsText(item.type))
            return valueSize(item.type);
        const auto* text = std::get_if<std::string>(&item.value);
        return text ? rvLengthForCaller(*text) : RV_NO_OBJECT;
    });
}

short RV_API rvGetItemType(HWND window, short column) {
    return rvEnter(window, [&](RvInstance& view) -> short {
        const std::optional<RvColumnType> type = rvItemType(view, column);
        return type ? static_cast<short>(*type) : RV_BAD_COLUMN;
    });
}
