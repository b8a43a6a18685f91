// The exports that select, group, move and share rows.
#include <recordview/messages.h>
#include <recordview/rows.h>

#include "api/data_owner.h"
#include "data/order/aggregates.h"
#include "data/order/groups.h"
#include "data/rows/refresh.h"
#include "data/rows/selection.h"
#include "data/rows/transfer.h"
#include "services/editor.h"
#include "services/frame.h"

short RV_API rvSelectRow(HWND window, LONG row, BOOL select, BOOL updateNow) {
    return rvEnter(window,
                   [&](RvInstance& view) { return static_cast<short>(rvSelectRows(view, row, select, updateNow)); });
}

short RV_API rvGroupCalc(HWND window) {
    return rvEnter(window, [](RvInstance& view) -> short {
        if (view.isRichText())
            return RV_BAD_ARGUMENT;
        if (view.groups.empty())
            return RV_OK;
        rvAggrTableChanged(view);
        rvGroupBreaksCompute(view);
        if (view.isNested()) {
            rvNestSaveRowState(view);
            return RV_OK;
        }
        rvRelayoutRows(view);
        rvEditShowAtCurrent(view, 0, 0, true);
        rvScrollToTop(view);
        rvRepaintNow(view);
        return RV_OK;
    });
}

short RV_API rvRowsMove(HWND source, LONG first, LONG last, short sourceBuffer, HWND target, LONG before,
                        short targetBuffer, short mode) {
    const std::optional<RvBuffer> from = rvBufferFromNumber(sourceBuffer), to = rvBufferFromNumber(targetBuffer);
    if (!from || !to)
        return RV_BAD_ARGUMENT;
    return rvEnterDataOwner(source, [&](RvInstance& giver) {
        return rvEnterDataOwner(target, [&](RvInstance& taker) {
            const bool copy = (mode & RV_ROWS_COPY) != 0 && ((mode & RV_ROWS_MOVE) == 0 || &giver != &taker);
            return static_cast<short>(rvTransferRows({giver, *from, first, last}, {taker, *to, before}, copy));
        });
    });
}

short RV_API rvRowsDiscard(HWND window, LONG first, LONG last, short bufferNumber) {
    const std::optional<RvBuffer> buffer = rvBufferFromNumber(bufferNumber);
    if (!buffer)
        return RV_BAD_ARGUMENT;
    return rvEnterDataOwner(window, [&](RvInstance& view) {
        return static_cast<short>(rvDiscardRows({view, *buffer, first, last}));
    });
}

short RV_API rvShareData(HWND primary, HWND secondary) {
    return rvEnter(primary, {RvWhenNested::Leave}, [&](RvInstance& owner) {
        return rvEnter(secondary, {RvWhenNested::Leave},
                       [&](RvInstance& joiner) { return static_cast<short>(rvShareJoin(owner, joiner)); });
    });
}

short RV_API rvShareDataOff(HWND window) {
    return rvEnter(window, {RvWhenNested::Leave}, [](RvInstance& view) -> short {
        rvShareLeave(view);
        if (view.isRichText())
            rvSend(view, RVM_SCROLLTOROW);
        return RV_OK;
    });
}

HWND RV_API rvShareDataPrimary(HWND window) {
    return rvEnterDataOwner(window, [](RvInstance& owner) { return owner.window; });
}
