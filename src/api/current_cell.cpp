// The exports for the current cell and the text in its editor.
#include <kfrtc/messages.h>
#include <recordview/rows.h>

#include "api/caller_text.h"
#include "data/rows/current_cell.h"
#include "data/rows/tab_order.h"
#include "services/data.h"
#include "services/editor.h"
#include "services/enter.h"
#include "services/frame.h"

namespace {

// A nested report has no current cell.
template <class Body>
short withCurrentCell(HWND window, Body body) {
    // The view is entered even when nested, and the nested case is then answered here, so the
    // bodies need not test for it.
    return rvEnter(window, {RvWhenNested::Leave},
                   [&](RvInstance& view) -> short { return view.isNested() ? RV_NO_CURRENT : body(view); });
}

// An editor needs both a row and a current column.
bool hasEditor(const RvInstance& view) {
    return view.table().rowCount() > 0 && rvCurrentColumn(view);
}

// Passes the current text to `use`, whose result becomes the export's. A pending text takes
// precedence over what the editor holds; if neither exists, the answer is RV_NO_OBJECT.
template <class Use>
short withEditorText(RvInstance& view, Use use) {
    if (!hasEditor(view))
        return RV_NO_CURRENT;
    if (const std::string* pending = rvPendingText(view))
        return use(*pending);
    const std::optional<std::string> text = rvEditGetText(view);
    return text ? use(*text) : RV_NO_OBJECT;
}

}  // namespace

short RV_API rvGetCurrentRowCol(HWND window, LONG* row, WORD* column) {
    if (!row || !column)
        return RV_BAD_ARGUMENT;
    return withCurrentCell(window, [&](RvInstance& view) -> short {
        // Both outputs are left untouched when there is no current cell. Otherwise the row is
        // counted from 1, so data row 0 is reported as 1.
        if (view.table().rowCount() == 0 || rvTabOrder(view).size() == 0)
            return RV_NO_CURRENT;
        *row = rvCurrentDataRow(view) + 1;
        *column = static_cast<WORD>(rvGetCurrentColumnNumber(view));
        return RV_OK;
    });
}

short RV_API rvSetCurrentRowCol(HWND window, LONG row, short column) {
    return withCurrentCell(window,
                           [&](RvInstance& view) { return static_cast<short>(rvMoveCurrentCell(view, row, column)); });
}

short RV_API rvGetCurrentText(HWND window, char* buffer, short size) {
    if (!rvIsBuffer(buffer, size))
        return RV_BAD_ARGUMENT;
    // Shared by the editor and the rich text branch, so both fill the buffer in the same way.
    const auto deliver = [&](std::string_view text) -> short {
        rvCopyToCaller(buffer, size, text);
        return RV_OK;
    };
    return withCurrentCell(window, [&](RvInstance& view) -> short {
        if (!view.isRichText())
            return withEditorText(view, deliver);
        // The message's result is used as a pointer to a NUL-terminated text, with null meaning
        // that there is no current field.
        const auto* text = reinterpret_cast<const char*>(rvSend(view, RTC_GETFIELDTEXT));
        return text ? deliver(text) : RV_NO_CURRENT;
    });
}

short RV_API rvGetCurrentTextLength(HWND window) {
    return withCurrentCell(window, [](RvInstance& view) -> short {
        if (!view.isRichText())
            return withEditorText(view, rvLengthForCaller);
        // A negative result means no current field. A length above 32767 is reported as 32767.
        const LRESULT length = rvSend(view, RTC_GETFIELDTEXTLENGTH);
        return length >= 0 ? saturate<short>(length) : RV_NO_CURRENT;
    });
}

short RV_API rvSetCurrentText(HWND window, const char* text) {
    if (!text)
        return RV_BAD_ARGUMENT;
    return withCurrentCell(window, [text](RvInstance& view) -> short {
        // In rich text the result of the message is returned, brought into the range of a short,
        // rather than RV_OK.
        if (view.isRichText())
            return saturate<short>(rvSend(view, RTC_SETFIELDTEXT, 0, reinterpret_cast<LPARAM>(text)));
        // A crosstab refuses the text even if it has rows and a current column.
        if (view.processing == RvProcessing::Crosstab || !hasEditor(view))
            return RV_NO_CURRENT;
        rvEditSetText(view, text);
        // Marks the new text as a pending edit; the call itself only places it in the editor.
        view.stateFlags.set(RvState::EditPending);
        return RV_OK;
    });
}
