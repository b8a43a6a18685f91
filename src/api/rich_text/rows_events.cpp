// The calls by which the control changes rows and items and tells the host what happens.
#include <recordview/rich_text.h>

#include <recordview/messages.h>

#include "api/rich_text/bridge.h"
#include "data/order/aggregates.h"
#include "data/rows/buffer.h"
#include "data/rows/insert_delete.h"
#include "data/rows/share.h"
#include "data/sql/retrieve.h"
#include "data/values/entry.h"
#include "model/column_object.h"
#include "services/frame.h"

namespace {

bool isArgumentIndex(int index) {
    return index >= 0 && index < RV_EVENT_ARGUMENTS;
}

// The first column object from `first` on, in the instance's own input fields, that shows the column.
RvColumn* findColumnObject(RvInstance& view, const void* first, int column) {
    const RvObjectList& fields = view.richText.inputFields;
    auto at = std::ranges::find(fields, first, [](const auto& field) { return field.get(); });
    for (; at != fields.end(); ++at) {
        RvColumn* object = (*at)->as<RvColumn>();
        if (object && !object->destroyed && object->column == column)
            return object;
    }
    return nullptr;
}

}  // namespace

long RV_API rvrte_insert_row(HWND window, long row) {
    return rvRichTextEnter(window, -1L, [&](RvInstance& view) -> long {
        if (RvInstance* primary = rvSharePrimary(view))
            return rvSend(*primary, RVM_INSERTROW, 0, row);
        return rvInsertRow(view, static_cast<int>(row));
    });
}

int RV_API rvrte_delete_row(HWND window, long row) {
    return rvRichTextEnter(window, 0, [&](RvInstance& view) {
        if (RvInstance* primary = rvSharePrimary(view)) {
            rvSend(*primary, RVM_DELETEROW, 0, row);
        } else if (row >= 1 && row <= view.table().rowCount()) {
            rvBufferDeleteRow(view, static_cast<int>(row - 1));
            rvDataChanged(view);
        }
        return 1;
    });
}

// The entry is judged before anything changes, so that a refused one leaves the item as it was.
int RV_API rvrte_update_inputfield(HWND window, long row, int column, const char* text, void* firstObject, int fire,
                                   int clearFirst) {
    return rvRichTextEnter(window, 0, [&](RvInstance& view) {
        if (row < 1 || row > view.table().rowCount() || !view.table().findColumn(column))
            return 0;
        const int index = static_cast<int>(row - 1);
        RvColumn* object = firstObject ? findColumnObject(view, firstObject, column) : nullptr;
        const RvEnteredText entered = text ? RvEnteredText{text} : std::nullopt;
        const RvConversion conversion = rvTextToValue(view, entered, index, column, object);
        if (!conversion.accepted)
            return 0;
        if (fire && object && rvEventEnabled(view, RVN_ITEM_CHANGED)) {
            const long reply = rvFireEvent(view, RVN_ITEM_CHANGED,
                                           {row, RvEventObject{object, column}, entered ? entered->c_str() : ""});
            if (reply != 0)
                return reply == 1 ? 0 : 1;
            if (index >= view.table().rowCount())
                return 0;
        }
        if (conversion.value) {
            if (clearFirst)
                rvBufferSetItem(view, index, column, RvNull{});
            rvBufferSetItem(view, index, column, rvViewOf(*conversion.value));
            rvDataChanged(view);
            rvShareItemChanged(view, index, column);
        }
        return 1;
    });
}

int RV_API rvrte_retrieve_as_required(HWND window) {
    return rvRichTextEnter(
        window, 0, [](RvInstance& view) { return view.table().flags.has(RvTableFlag::RetrieveAsNeeded) ? 1 : 0; });
}

int RV_API rvrte_retrieve_pending(HWND window) {
    return rvRichTextEnter(window, 0, [](RvInstance& view) {
        if (!rvRetrieveIsOpen(view))
            return 0;
        rvRetrieveMore(view, false);
        return 1;
    });
}

// The event calls serve a RecordView of any processing style. The control chooses the event that it fires; the
// host's masks are for the events that the RecordView fires of its own accord.
long RV_API rvrte_notify(HWND window, int code) {
    return rvBridgeEnter(rvBridgedInstance(window), 0L, [&](RvInstance& view) {
        auto& arguments = view.state<RvRichTextBridge>().arguments;
        const auto given = std::exchange(arguments, {});
        return rvFireEventUnmasked(view, static_cast<RvEventCode>(code),
                                   {given[0], given[1], given[2], given[3], given[4], given[5]});
    });
}

int RV_API rvrte_set_notifyarg(HWND window, int index, long value) {
    if (!isArgumentIndex(index))
        return 0;
    return rvBridgeEnter(rvBridgedInstance(window), 0, [&](RvInstance& view) {
        view.state<RvRichTextBridge>().arguments[index] = value;
        return 1;
    });
}

int RV_API rvrte_set_notifyarg_rvo(HWND window, int index, void* firstObject, int column) {
    if (!isArgumentIndex(index))
        return 0;
    return rvBridgeEnter(rvBridgedInstance(window), 0, [&](RvInstance& view) {
        if (RvColumn* object = findColumnObject(view, firstObject, column))
            view.state<RvRichTextBridge>().arguments[index] = RvEventObject{object, column};
        return 1;
    });
}
