// The exports that write an item.
#include <kfrtc/messages.h>
#include <recordview/items.h>

#include "api/data_owner.h"
#include "data/order/aggregates.h"
#include "data/query/query_mode.h"
#include "data/rows/buffer.h"
#include "data/values/conversion.h"
#include "data/values/item_change.h"
#include "services/frame.h"

namespace {

// Writes one item of a RecordView from a typed C value. Each export names the column types that it
// accepts and wraps its pointer as a value view; setItem then looks up the column on the data
// owner, has store convert and write the value, and announces the change. The column, its type,
// the row and the value are tested in that order, and a failed test returns its code before
// anything is written.
struct Target {
    HWND window;
    LONG row;
    short column;
};

std::optional<RvValue> forColumn(const RvValueView& given, const RvColumnDesc& column) {
    if (const auto* moment = std::get_if<RvDateTime>(&given)) {
        const RvDateTime fitted = rvFitDateTime(*moment, column.type);
        // An empty result stands for a refusal, which store reports as RV_BAD_VALUE; it does not
        // stand for a null item.
        return rvHasPartsInRange(fitted) ? std::optional<RvValue>{fitted} : std::nullopt;
    }
    return rvNumberOf(given) ? rvConvertNumber(given, column.type, column.decimals) : rvCopyOf(given);
}

short store(RvInstance& view, const Target& target, const RvColumnDesc& column, const RvValueView& given) {
    const RvDataRowsScope dataRows{view};
    if (target.row < 1 || target.row > view.table().rowCount())
        return RV_BAD_ROW;
    const std::optional<RvValue> value = forColumn(given, column);
    if (!value)
        return RV_BAD_VALUE;
    // Rows count from 1 for the caller and from 0 in the buffer, so row 1 is written at index 0.
    // The column number is passed on unchanged.
    rvBufferSetItem(view, target.row - 1, target.column, rvViewOf(*value));
    rvDataChanged(view);
    return RV_OK;
}

short setItem(const Target& target, bool (*accepts)(RvColumnType), const RvValueView& given) {
    return rvEnterDataOwner(target.window, [&](RvInstance& view) -> short {
        const RvColumnDesc* column = view.table().findColumn(target.column);
        if (!column)
            return RV_BAD_COLUMN;
        if (!accepts(column->type))
            return RV_BAD_VALUE;
        const bool inDocument = view.isRichText() && rvIsText(column->type);
        // RV_OK has to be zero for this test: any other result leaves before the change is
        // announced. The rows scope that store opened has ended by the time the code below runs.
        if (const short result = store(view, target, *column, given))
            return result;

        const int index = target.row - 1;
        if (inDocument)
            rvSend(view, RTC_ITEMCHANGED, target.column, index);
        if (inDocument || view.inQueryMode())
            rvShareItemChanged(view, index, target.column);
        else
            rvSetItemCommon(view, index, target.column);
        if (view.isNested())
            rvNestSaveRowState(view);
        return RV_OK;
    });
}

// A null pointer becomes an empty view rather than an error, so it passes through the same column,
// type and row tests as a real value.
template <class Held, class Given>
RvValueView valueAt(const Given* given) {
    return given ? RvValueView{Held{*given}} : RvValueView{};
}

}  // namespace

short RV_API rvSetItemDateTime(HWND window, LONG row, short column, const VmDateTime* value) {
    return setItem({window, row, column}, rvIsDateOrTime, valueAt<RvDateTime>(value));
}

short RV_API rvSetItemDecimal(HWND window, LONG row, short column, const VmDecimal* value) {
    return setItem({window, row, column}, rvIsNumeric, valueAt<RvDecimal>(value));
}

short RV_API rvSetItemDouble(HWND window, LONG row, short column, const double* value) {
    return setItem({window, row, column}, rvIsNumeric, valueAt<double>(value));
}

short RV_API rvSetItemLong(HWND window, LONG row, short column, const LONG* value) {
    return setItem({window, row, column}, rvIsNumeric, valueAt<int32_t>(value));
}

short RV_API rvSetItemReal(HWND window, LONG row, short column, const float* value) {
    return setItem({window, row, column}, rvIsNumeric, valueAt<float>(value));
}

short RV_API rvSetItemULong(HWND window, LONG row, short column, const ULONG* value) {
    return setItem({window, row, column}, rvIsNumeric, valueAt<uint32_t>(value));
}

short RV_API rvSetItemString(HWND window, LONG row, short column, const char* text) {
    return setItem({window, row, column}, rvIsText, text ? RvValueView{std::string_view{text}} : RvValueView{});
}
