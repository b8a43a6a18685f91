// The exports that identify and look for rows.
#include <recordview/rows.h>

#include <algorithm>

#include "api/data_owner.h"
#include "common/numbers.h"
#include "common/text.h"
#include "data/query/criteria.h"
#include "data/rows/find.h"
#include "data/values/required.h"

namespace {

template <class Use>
LONG withBuffer(HWND window, short number, Use use) {
    const std::optional<RvBuffer> buffer = rvBufferFromNumber(number);
    if (!buffer)
        return RV_BAD_ARGUMENT;
    return rvEnter(window, [&](RvInstance& view) -> LONG { return use(view, *view.table().rows, *buffer); });
}

std::optional<RvMissingItem> findMissing(RvInstance& view, short bufferNumber, int row, int column, bool updatedOnly) {
    if (column > view.table().columnCount()) {
        row = saturate<int>(int64_t{row} + 1);
        column = 1;
    }
    if (view.inQueryMode()) {
        const std::optional<RvMissingCriteria> missing = rvQueryCheckRequiredCriteria(view, row - 1, column);
        return missing ? std::optional<RvMissingItem>{{missing->row + 1, missing->column, missing->name}}
                       : std::nullopt;
    }
    const std::optional<RvBuffer> buffer = rvBufferFromNumber(bufferNumber);
    if (!buffer || buffer == RvBuffer::Delete)
        return std::nullopt;
    return rvFindMissingItem(view, *buffer, row, column, updatedOnly);
}

}  // namespace

LONG RV_API rvGetRowId(HWND window, LONG row, short bufferNumber) {
    return withBuffer(window, bufferNumber, [row](RvInstance&, const RvRowStore& store, RvBuffer buffer) -> LONG {
        return row >= 1 && row <= store.count(buffer) ? static_cast<LONG>(store.row(row - 1, buffer).id) : RV_BAD_ROW;
    });
}

LONG RV_API rvGetRowFromId(HWND window, LONG id, short bufferNumber) {
    return withBuffer(window, bufferNumber, [id](RvInstance&, const RvRowStore& store, RvBuffer buffer) -> LONG {
        if (id < 1 || std::cmp_greater(id, store.lastRowId()))
            return RV_BAD_ROW;
        return store.findId(static_cast<uint32_t>(id), buffer).value_or(-1) + 1;
    });
}

LONG RV_API rvGetNextModifiedRow(HWND window, LONG after, short bufferNumber) {
    return withBuffer(window, bufferNumber,
                      [after](RvInstance& view, const RvRowStore& store, RvBuffer buffer) -> LONG {
                          if (after < 0 || view.inQueryMode())
                              return RV_BAD_ARGUMENT;
                          for (int index = after; index < store.count(buffer); ++index) {
                              if (store.row(index, buffer).isModified())
                                  return index + 1;
                          }
                          return 0;
                      });
}

LONG RV_API rvFind(HWND window, const char* expression, LONG start, LONG end) {
    if (!expression)
        return RV_BAD_ARGUMENT;
    return rvEnter(window, [&](RvInstance& view) -> LONG {
        return rvFindRow(view, expression, start, end).value_or(RV_BAD_ARGUMENT);
    });
}

LONG RV_API rvFindGroupChange(HWND window, LONG start, short level) {
    return rvEnter(window, [&](RvInstance& view) -> LONG { return rvFindGroupStart(view, start, level); });
}

short RV_API rvFindRequired(HWND window, short buffer, LONG* row, WORD* column, char* name, BOOL updatedOnly) {
    if (!row || !column || !name)
        return RV_BAD_ARGUMENT;
    return rvEnter(window, [&](RvInstance& view) -> short {
        const std::optional<RvMissingItem> missing =
            findMissing(view, buffer, std::max<int>(*row, 1), std::max<int>(*column, 1), updatedOnly);
        *row = missing ? missing->row : 0;
        *column = missing ? static_cast<WORD>(missing->column) : 0;
        copyText(name, RV_REQUIRED_NAME_SIZE, missing ? missing->name : "");
        return RV_OK;
    });
}
