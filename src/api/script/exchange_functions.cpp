// The script functions that save and import rows.
#include <recordview/exchange.h>
#include <recordview/messages.h>
#include <recordview/window.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "api/script/call.h"
#include "persist/export/displayed_text.h"
#include "services/enter.h"

namespace {

// Save types from 0 up to this one go out shifted by one; other values pass unchanged.
constexpr short kLastEnumeratedFormat = 14;

// Fills the range of an import request from the optional arguments; without a window nothing is fetched.
bool importRange(RvScriptCall& call, int count, RvImportRequest& request) {
    // False here makes the caller hand back a null result.
    if (!call.window())
        return false;
    // Arguments come in script order, so these statements must keep theirs. After a null no
    // further argument is fetched and the rest stay -1. A count of 2 sets both rows and leaves the
    // columns at -1.
    request.firstRow = count > 0 ? call.argLong() : 1;
    request.lastRow = count > 1 && !call.anyNull() ? call.argLong() : -1;
    request.firstColumn = count > 2 && !call.anyNull() ? call.argColumn() : int16_t{-1};
    request.lastColumn = count > 3 && !call.anyNull() ? call.argInt() : int16_t{-1};
    request.targetColumn = count > 4 && !call.anyNull() ? call.argInt() : int16_t{-1};
    return !call.anyNull();
}

int import(VmContext* frame, int argc, RvImportKind kind) {
    RvScriptCall call{frame, argc};
    if (kind == RV_IMPORT_FILE && call.refused(0, "ImportFile"))
        return 0;
    call.fetchControl();
    const char* source = nullptr;
    BOOL sourceNull = FALSE;
    // This fetch bypasses the call object, so a null source shows in sourceNull and not in
    // anyNull. That lets a null text and a null file name be treated differently below.
    if (kind != RV_IMPORT_CLIPBOARD)
        source = vmArgGetString(frame, &sourceNull);
    RvImportRequest request{source, static_cast<int16_t>(kind), 1, -1, -1, -1, -1};
    // The source is part of argc: a file import with three arguments has two left for the range.
    const int count = kind == RV_IMPORT_CLIPBOARD ? argc : argc - 1;
    const bool rangeOk = importRange(call, count, request);
    // A null text makes the result null, while a null file name still goes on to the import.
    const bool isNull = call.anyNull() || !rangeOk || (kind == RV_IMPORT_TEXT && sourceNull);
    LONG answer = -1;
    if (!isNull && call.window()) {
        // A file import without a name lets the import ask the user for one.
        const bool prompt = kind == RV_IMPORT_FILE && sourceNull;
        answer = static_cast<LONG>(
            rvSendMessage(call.window(), RVM_IMPORT, 0, prompt ? 0 : reinterpret_cast<LPARAM>(&request)));
    }
    return call.returnLong(answer, isNull);
}

}  // namespace

int RV_API RV_ImportClipboard(VmContext* frame, int argc) {
    return import(frame, argc, RV_IMPORT_CLIPBOARD);
}

int RV_API RV_ImportFile(VmContext* frame, int argc) {
    return import(frame, argc, RV_IMPORT_FILE);
}

int RV_API RV_ImportString(VmContext* frame, int argc) {
    return import(frame, argc, RV_IMPORT_TEXT);
}

int RV_API RV_SaveAs(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    if (call.refused(0, "SaveAs"))
        return 0;
    call.fetchControl();
    char* file = nullptr;
    short type = 1;
    bool headings = true;
    // A single argument is enough to have all three fetched, so a script gives either none or the
    // full set.
    if (argc > 0) {
        file = call.argString();
        type = call.argEnum();
        headings = call.argEnum() != 0;
    }
    LONG status = -1;
    if (call.ready()) {
        // The sign carries the headings choice: type 3 becomes 4, or -4 with headings, while type
        // 20 stays 20 or becomes -20.
        int code = type >= 0 && type <= kLastEnumeratedFormat ? type + 1 : type;
        if (headings)
            code = -code;
        status = static_cast<LONG>(
            rvSendMessage(call.window(), RVM_SAVEAS, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(file)));
    }
    // The message was given this pointer, so the name is freed only after the send.
    if (file)
        vmPoolFree(call.pool(), file);
    return call.returnInt(status >= 0 ? 1 : -1, call.anyNull());
}

int RV_API RV_SaveAsAscii(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    if (call.refused(0, "SaveAsAscii"))
        return 0;
    call.fetchControl();
    // Only the control's null flag counts: a null file leaves the default, a null delimiter takes its default.
    char* texts[4] = {};
    for (int i = 0; i < std::min(argc, 4); ++i) {
        BOOL isNull = FALSE;
        texts[i] = vmArgGetString(frame, &isNull);
        if (isNull)
            texts[i] = nullptr;
    }
    // An empty text counts as given and is used in place of the default.
    const auto orDefault = [](const char* text, std::string_view fallback) {
        return text ? std::string_view{text} : fallback;
    };
    short result = -1;
    if (texts[0] && !call.controlNull() && call.window()) {
        // The views point into the fetched strings, which must therefore live until the save is
        // over.
        const RvTextDelimiters delimiters{orDefault(texts[1], "\t"), orDefault(texts[2], "\""),
                                          orDefault(texts[3], "\r\n")};
        const std::string file = texts[0];
        const int status = rvEnter(call.window(), {.nested = RvWhenNested::Leave},
                                   [&](RvInstance& view) { return rvSaveAsAscii(view, file, delimiters); });
        result = status >= 0 ? 1 : -1;
    }
    for (char* text : texts)
        if (text)
            vmPoolFree(call.pool(), text);
    // A missing file or window gives -1, which is not null.
    return call.returnInt(result, call.controlNull());
}
