// The state of one rich-text control: the documents of its three sections, its input fields, and the rich-edit
// window that shows the current row's letter, or every letter in preview.
#pragma once

#include <kfrtc/control.h>
#include <kfrtc/messages.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bridge.h"

enum class RtcSection { Detail, Header, Footer };

struct RtcField {
    std::string name;  // In lower case.
    void* object = nullptr;
    int column = 0;  // 0 for a computed field.
    uint16_t flags = 0;
    bool isCompute = false;
};

// The window's property leads to `header`, which must stay the first member.
struct RtcControl {
    RtcControlHeader header{};
    HWND window = nullptr;
    HWND editor = nullptr;
    HMODULE editorLibrary = nullptr;
    RtcBridge bridge;
    const RvRteSettings* settings = nullptr;  // The RecordView's, which keeps the heads of the field lists current.
    void* firstColumn = nullptr;
    void* firstCompute = nullptr;
    uint16_t unitsPerInch = 1000;
    std::string documents[3];
    RtcSection section = RtcSection::Detail;
    std::optional<size_t> insertion;  // Where the current section's document takes what is inserted; its end without.
    bool selectedAll = false;
    std::vector<RtcField> fields;
    std::map<WPARAM, LPARAM> options;
    int currentRow = 0;  // From 1; 0 without rows.
    int currentField = -1;
    std::string fieldText;
    bool preview = false;
    HWND fieldEditor = nullptr;  // The edit box in which a field's new value is typed, while it is open.
    WNDPROC fieldEditorProcedure = nullptr;
    int sections = 0;  // Guarded sections running; the control outlives its window until they end.
    bool windowGone = false;

    std::string& document(RtcSection which) { return documents[static_cast<int>(which)]; }
    bool option(WPARAM which) const {
        const auto found = options.find(which);
        return found != options.end() && found->second != 0;
    }
    int rowCount() const;
};

RtcControl* rtcControlOf(HWND window);

// What a field shows in a row: its value, or its name in brackets where that is to be seen.
std::string rtcShownValue(RtcControl& control, std::string_view name, int row);
int rtcFieldNamed(const RtcControl& control, std::string_view name);
// Stores the text as the current field's value in the current row: 0, or -1 when it was refused.
LRESULT rtcSetFieldText(RtcControl& control, const char* text);

// The field under a point of the editor, or -1.
int rtcFieldAt(RtcControl& control, POINT point);
// Opens an edit box over the input field under the point of the editor, when it takes entries.
bool rtcEditFieldAt(RtcControl& control, POINT point);
// Closes it, storing what was typed or not.
void rtcEndFieldEdit(RtcControl& control, bool store);

// The letter of a row, from 1: the header, the detail with the row's values and the footer, each a whole document.
std::vector<std::string> rtcLetter(RtcControl& control, int row);
// The sections that a letter has, in its order.
std::vector<RtcSection> rtcLetterSections(const RtcControl& control);
// The RTF that stands for a field in a row.
std::string rtcFieldRtfOf(RtcControl& control, std::string_view name, int row);
// Puts the documents into a rich-edit window, one after the other.
void rtcShow(HWND editor, const std::vector<std::string>& documents);

// Serves RVM_PRINT and RVM_PRINTDIALOG: 0 when every letter was printed, else -1.
LRESULT rtcPrint(RtcControl& control, UINT message, WPARAM wParam, LPARAM lParam);
