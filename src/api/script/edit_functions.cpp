// The script functions that work on the text of the cell being edited, through the standard edit messages of the
// RecordView's edit control.
#include <recordview/messages.h>
#include <recordview/window.h>

#include <algorithm>
#include <cstring>

#include "api/script/call.h"

namespace {

struct Selection {
    int start, end;
};

Selection selectionOf(HWND edit) {
    const auto answer = static_cast<DWORD>(SendMessageA(edit, EM_GETSEL, 0, 0));
    return {LOWORD(answer), HIWORD(answer)};
}

// The edit control of the current cell, or null; with no control object or window, null too.
HWND editOf(const RvScriptCall& call) {
    return call.ready() ? reinterpret_cast<HWND>(rvSendMessage(call.window(), RVM_GETEDITWINDOW, 0, 0)) : nullptr;
}

template <class Work>
int onEdit(VmContext* frame, int argc, Work work) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    HWND edit = editOf(call);
    const int value = edit ? work(edit) : -1;
    return call.returnInt(rvScriptSaturate(value), call.anyNull());
}

int selectedLength(HWND edit, UINT message) {
    const Selection selection = selectionOf(edit);
    SendMessageA(edit, message, 0, 0);
    return selection.end - selection.start;
}

int returnBlock(RvScriptCall& call, const char* text) {
    return call.returnString(text, call.anyNull(), call.resultHeap());
}

}  // namespace

int RV_API RV_Clear(VmContext* frame, int argc) {
    return onEdit(frame, argc, [](HWND edit) { return selectedLength(edit, WM_CLEAR); });
}

int RV_API RV_Copy(VmContext* frame, int argc) {
    return onEdit(frame, argc, [](HWND edit) { return selectedLength(edit, WM_COPY); });
}

int RV_API RV_Cut(VmContext* frame, int argc) {
    return onEdit(frame, argc, [](HWND edit) { return selectedLength(edit, WM_CUT); });
}

int RV_API RV_Paste(VmContext* frame, int argc) {
    return onEdit(frame, argc, [](HWND edit) {
        const int before = selectionOf(edit).start;
        SendMessageA(edit, WM_PASTE, 0, 0);
        return selectionOf(edit).start - before;
    });
}

int RV_API RV_ReplaceText(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    char* text = call.argString();
    HWND edit = text ? editOf(call) : nullptr;
    int length = -1;
    if (edit) {
        SendMessageA(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
        SendMessageA(edit, EM_SETMODIFY, 1, 0);
        InvalidateRect(call.window(), nullptr, TRUE);
        length = static_cast<int>(std::strlen(text));
    }
    if (text)
        vmPoolFree(call.pool(), text);
    return call.returnInt(rvScriptSaturate(length), call.anyNull());
}

int RV_API RV_Scroll(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const short lines = call.argInt();
    HWND edit = editOf(call);
    int first = -1;
    if (edit && (GetWindowLongA(edit, GWL_STYLE) & ES_MULTILINE)) {
        SendMessageA(edit, EM_LINESCROLL, 0, lines);
        first = static_cast<int>(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    }
    return call.returnInt(rvScriptSaturate(first), call.anyNull());
}

int RV_API RV_SelectText(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const short start = call.argInt();
    const short length = call.argInt();
    HWND edit = editOf(call);
    int selected = -1;
    if (edit) {
        SendMessageA(edit, EM_SETSEL, start - 1, start - 1 + length);
        SendMessageA(edit, EM_SCROLLCARET, 0, 0);
        const Selection selection = selectionOf(edit);
        selected = selection.end - selection.start;
    }
    return call.returnInt(rvScriptSaturate(selected), call.anyNull());
}

int RV_API RV_Undo(VmContext* frame, int argc) {
    return onEdit(frame, argc, [](HWND edit) {
        if (!SendMessageA(edit, EM_CANUNDO, 0, 0))
            return -1;
        SendMessageA(edit, EM_UNDO, 0, 0);
        return 1;
    });
}

int RV_API RV_CanUndo(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    HWND edit = editOf(call);
    return call.returnBoolean(edit && SendMessageA(edit, EM_CANUNDO, 0, 0), call.anyNull());
}

int RV_API RV_LineCount(VmContext* frame, int argc) {
    return onEdit(frame, argc, [](HWND edit) {
        if (!SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0))
            return 0;
        return static_cast<int>(SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
    });
}

int RV_API RV_Position(VmContext* frame, int argc) {
    return onEdit(frame, argc, [](HWND edit) { return selectionOf(edit).start + 1; });
}

int RV_API RV_SelectedStart(VmContext* frame, int argc) {
    return RV_Position(frame, argc);
}

int RV_API RV_SelectedLength(VmContext* frame, int argc) {
    return onEdit(frame, argc, [](HWND edit) {
        const Selection selection = selectionOf(edit);
        return selection.end - selection.start;
    });
}

int RV_API RV_SelectedLine(VmContext* frame, int argc) {
    return onEdit(frame, argc,
                  [](HWND edit) { return static_cast<int>(SendMessageA(edit, EM_LINEFROMCHAR, -1, 0)) + 1; });
}

int RV_API RV_SelectedText(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    HWND edit = editOf(call);
    if (!edit)
        return returnBlock(call, "");
    const int size = GetWindowTextLengthA(edit) + 1;
    auto* buffer = static_cast<char*>(vmPoolAlloc(call.pool(), static_cast<uint32_t>(size), nullptr));
    GetWindowTextA(edit, buffer, size);
    const Selection selection = selectionOf(edit);
    const int end = std::min(selection.end, size - 1);
    const int start = std::min(selection.start, end);
    buffer[end] = '\0';
    const int result = returnBlock(call, buffer + start);
    vmPoolFree(call.pool(), buffer);
    return result;
}

int RV_API RV_TextLine(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    HWND edit = editOf(call);
    if (!edit)
        return returnBlock(call, "");
    const int start = selectionOf(edit).start;
    SendMessageA(edit, EM_SETSEL, start, start);
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    const int size = std::max(static_cast<int>(SendMessageA(edit, EM_LINELENGTH, static_cast<WPARAM>(-1), 0)) + 1, 2);
    auto* block = static_cast<char*>(vmPoolAlloc(call.pool(), static_cast<uint32_t>(size), call.resultHeap()));
    const auto sizeWord = static_cast<WORD>(size);
    std::memcpy(block, &sizeWord, sizeof sizeWord);  // What EM_GETLINE expects in the buffer.
    const auto line = static_cast<WPARAM>(SendMessageA(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
    const int copied = static_cast<int>(SendMessageA(edit, EM_GETLINE, line, reinterpret_cast<LPARAM>(block)));
    block[std::clamp(copied, 0, size - 1)] = '\0';
    SendMessageA(edit, EM_SETSEL, start, start);
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    const VmValue result{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block)), VM_RESULT_POINTER, VM_TYPE_STRING};
    vmSetReturnValue(frame, &result);
    return 1;
}
