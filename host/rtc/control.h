// The state of one rich-text control: the documents of its three sections, its input fields, and the rich-edit
// window that shows the current row's letter, or every letter in preview.
#pragma once

#include <kfrtc/control.h>
#include <kfrtc/messages.h>
#include <richedit.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bridge.h"
#include "common/handles.h"
#include "pages.h"

enum class RtcSection { Detail, Header, Footer };

struct RtcField {
    std::string name;  // In lower case.
    void* object = nullptr;
    int column = 0;  // 0 for a computed field.
    uint16_t flags = 0;
    bool isCompute = false;
};

// Where the text of the editor begins, in pixels from its left and top edges.
constexpr int kRtcTextMargin = 12;

// The bars above the document, each a window of its own, and the buttons of the tool bar.
struct RtcBars {
    HWND tools = nullptr, ruler = nullptr, tabs = nullptr;
    HWND bold = nullptr, italic = nullptr, underline = nullptr, face = nullptr, size = nullptr;
    UniqueFont buttonFonts[3];
};

// A page of the preview: one of the pages of a row's letter, counted from 0.
struct RtcPage {
    int row = 0;
    size_t page = 0;
};

// The preview's pages, every letter's one after the other, and how far down it has been scrolled. A page is drawn
// from the letter laid out in an editor of the preview's own, which holds one row's letter at a time.
struct RtcPreview {
    HWND window = nullptr;
    HWND editor = nullptr;
    int laidOut = 0;  // The row whose letter the editor holds; 0 for none.
    RtcLetterLayout layout;
    std::vector<RtcPage> pages;
    SIZE paper{};  // At the screen's resolution, as is the text area of the pages.
    RECT text{};
    int scrolled = 0;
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
    int fieldEditorRow = 0;             // The row whose field it edits,
    size_t fieldEditorPlace = 0;        // which of the letter's fields, counted from its start,
    LONG fieldEditorAt = 0;             // and where that field begins in the editor's text.
    bool fieldStoring = false;          // While its text is judged; a message box may take the focus meanwhile.
    WNDPROC editorProcedure = nullptr;  // The editor's own, under ours that draws the marks.
    int sections = 0;                   // Guarded sections running; the control outlives its window until they end.
    bool windowGone = false;
    RtcBars bars;
    RtcPreview pages;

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
// Closes it, storing what was typed or not. An entry that the column refuses leaves the box open with the focus and
// the text, as a cell's editor keeps it; the RecordView may have ended meanwhile, and the control with it.
void rtcEndFieldEdit(RtcControl& control, bool store);
// Stores what was typed in the open box and closes it, before the row that it was typed over changes or moves: false
// when the RecordView ended meanwhile, and the control with it, or when the entry was refused and the box stays.
bool rtcStoreFieldEdit(RtcControl& control);
// Tells the RecordView's host that the text of the open box changed, as a cell's editor does, so that what is typed
// counts as a change before it is stored. The RecordView, and the control with it, may end in the event.
void rtcTellFieldTyped(RtcControl& control);
// Puts the open box over its field again, where the editor now shows it.
void rtcPlaceFieldEditor(RtcControl& control);
// After the letter was shown again, puts the open box over its field, or closes it, dropping what was typed, when the
// letter no longer shows that field of its row.
void rtcKeepFieldEditor(RtcControl& control);

// On paper the input fields are not marked out as they are on the screen.
enum class RtcLook { Screen, Paper };

// The letter of a row, from 1: the header, the detail with the row's values and the footer, each a whole document.
std::vector<std::string> rtcLetter(RtcControl& control, int row, RtcLook look = RtcLook::Screen);
// The sections that a letter has, in its order.
std::vector<RtcSection> rtcLetterSections(const RtcControl& control);
// The RTF that stands for a field in a row.
std::string rtcFieldRtfOf(RtcControl& control, std::string_view name, int row);
// The letter of a row as it goes on paper, its header and footer apart from its body.
RtcPaperLetter rtcPaperLetter(RtcControl& control, int row);
// Puts the documents into a rich-edit window, one after the other.
void rtcShow(HWND editor, const std::vector<std::string>& documents);
// Puts a document at the end of the text of a rich-edit window.
void rtcAppend(HWND editor, const std::string& document);

// Shows the current row's letter again, or every letter in preview.
void rtcRender(RtcControl& control);
// The colour of a colour word of the RecordView's, or none for a transparent one.
std::optional<COLORREF> rtcColorOf(LPARAM word);
// Gives the input fields of the letter shown their background colour.
void rtcShadeFields(RtcControl& control);
// Has the editor draw the marks of paragraph ends, blanks and tabs, and the frames of its pictures, that the options
// ask for over its text.
void rtcDrawMarksOver(RtcControl& control);
// Draws a thin frame around each picture that the editor shows, in the editor's coordinates on the context. `drawer`
// is the editor's own window procedure, by which it is asked where it draws them.
void rtcFramePictures(HWND editor, WNDPROC drawer, HDC dc);
// Text that a document leaves unformatted.
void rtcSetDefaultFormat(HWND editor);

// The print settings of the RecordView, zero when it gives none.
RvRtePrintInfo rtcPrintInfo(RtcControl& control);

// Makes the bars and the preview's window, hidden: false when they could not be made.
bool rtcCreateBars(RtcControl& control);
// Places the bars that the options show above the document, and the editor or the preview under them.
void rtcLayout(RtcControl& control);
// Shows the format of the selection and the paragraph of the insertion point on the bars.
void rtcUpdateBars(RtcControl& control);
// Serves a command of the tool bar's buttons and lists: true when it was one.
bool rtcBarCommand(RtcControl& control, HWND from, WORD code);
// Shows the pop-up menu at a point of the editor, when the options allow one, and does what is chosen: true when it
// was shown.
bool rtcPopMenu(RtcControl& control, POINT point);
// Gives the selection of the current letter the format, in the documents that the letter is made of.
void rtcApplyFormat(RtcControl& control, const CHARFORMAT2A& format);
// Lays every letter out in pages again for the preview.
void rtcBuildPreview(RtcControl& control);
// The page of the preview at its top, from 1; 0 without pages.
int rtcPreviewPage(const RtcControl& control);
void rtcPaintPreview(RtcControl& control, HDC dc);
// Serves WM_VSCROLL, and the wheel with SB_LINEUP or SB_LINEDOWN repeated.
void rtcScrollPreview(RtcControl& control, WORD code, int times = 1);
// Fits the scroll bar to the preview's pages and window.
void rtcFitPreview(RtcControl& control);
// Gives back what the bars and the preview hold.
void rtcReleaseBars(RtcControl& control);

// Serves RVM_PRINT and RVM_PRINTDIALOG: 0 when every letter was printed, else -1.
// `sheets` becomes the count of sheets sent once a job has started, and stays -1 when none did.
LRESULT rtcPrint(RtcControl& control, UINT message, WPARAM wParam, LPARAM lParam, int& sheets);
