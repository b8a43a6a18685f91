#include "control.h"

#include <recordview/events.h>
#include <recordview/messages.h>
#include <richedit.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "common/files.h"
#include "common/rtf.h"
#include "common/text.h"
#include "document.h"
#include "pages.h"

namespace {

constexpr int kDefaultTwips = 200;
constexpr int kTwipsPerInch = 1440;
constexpr size_t kLargestInitialFile = 16 << 20;
constexpr int kMostColumns = 4096;  // Column numbers beyond any table, at which the search for them stops.
constexpr const char* kEditorLibrary = "riched20.dll";
constexpr UINT kRecordViewMessages = WM_USER;
constexpr UINT kControlMessages = RTC_CLEAR;

constexpr UINT kChangingRows[] = {RVM_UPDATE,     RVM_RETRIEVE,    RVM_DELETEROW, RVM_SORT,
                                  RVM_FILTER,     RVM_INSERTROW,   RVM_IMPORT,    RVM_RESET,
                                  RVM_ACCEPTTEXT, RVM_RESELECTROW, RVM_LOADVALUES};

}  // namespace

RtcControl* rtcControlOf(HWND window) {
    HGLOBAL property = GetPropA(window, RTC_PROPERTY);
    if (!property)
        return nullptr;
    RtcControl* control = nullptr;
    if (auto* words = static_cast<RtcControl* const*>(GlobalLock(property))) {
        control = *words;
        GlobalUnlock(property);
    }
    return control;
}

namespace {

// A section of work that may fire events, in which the RecordView and its window may end.
class Guarded {
public:
    explicit Guarded(RtcControl& control) : control_{control} {
        ++control_.sections;
        if (control_.bridge.sectionOpen)
            control_.bridge.sectionOpen(control_.window, area_.data());
    }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;
    ~Guarded() {
        if (!closed_)
            close();
    }

    // True when the RecordView lives on, so that the control may go on.
    bool close() {
        closed_ = true;
        const bool gone = control_.bridge.sectionClose && control_.bridge.sectionClose(control_.window, area_.data());
        --control_.sections;
        const bool living = !gone && !control_.windowGone;
        if (control_.sections == 0 && control_.windowGone)
            delete &control_;
        return living;
    }

private:
    RtcControl& control_;
    std::array<char, 64> area_{};
    bool closed_ = false;
};

}  // namespace

// The editor's own default is the bold system font.
void rtcSetDefaultFormat(HWND editor) {
    CHARFORMAT2A format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR;
    format.dwEffects = CFE_AUTOCOLOR;
    format.yHeight = kDefaultTwips;
    lstrcpynA(format.szFaceName, "Arial", LF_FACESIZE);
    SendMessageA(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

std::optional<COLORREF> rtcColorOf(LPARAM word) {
    const auto value = static_cast<uint32_t>(word);
    // The flag bits in the order in which they count; transparency gives no colour.
    constexpr std::pair<uint32_t, int> kSystem[] = {{0x40000000, COLOR_WINDOW},
                                                    {0x10000000, COLOR_APPWORKSPACE},
                                                    {0x20000000, -1},
                                                    {0x04000000, COLOR_BTNFACE},
                                                    {0x02000000, COLOR_WINDOWTEXT}};
    for (const auto& [flag, system] : kSystem) {
        if (value & flag)
            return system < 0 ? std::nullopt : std::optional<COLORREF>{GetSysColor(system)};
    }
    if (value & 0x08000000)
        return GetSysColor(static_cast<int>(value & 0xFFFF));
    return value & 0x00FFFFFF;
}

RvRtePrintInfo rtcPrintInfo(RtcControl& control) {
    RvRtePrintInfo info{};
    if (control.bridge.printInfo)
        control.bridge.printInfo(control.window, &info);
    return info;
}

namespace {

// With word wrap the lines break where they do on paper: at the width between the margins of the sheet that the
// print settings name.
void applyWrap(RtcControl& control) {
    if (!control.option(RTC_WORDWRAP)) {
        SendMessageA(control.editor, EM_SETTARGETDEVICE, 0, 1);
        return;
    }
    const RtcPaper paper = rtcPaperOf(rtcPrintInfo(control), control.unitsPerInch, kTwipsPerInch, kTwipsPerInch);
    const WindowDc screen{nullptr};
    SendMessageA(control.editor, EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(static_cast<HDC>(screen)),
                 paper.text.right - paper.text.left);
}

void applyOptions(RtcControl& control) {
    SendMessageA(control.editor, EM_SETREADONLY, TRUE, 0);
    SendMessageA(control.editor, EM_SETBKGNDCOLOR, 0,
                 rtcColorOf(control.options[RTC_BACKCOLOR]).value_or(GetSysColor(COLOR_WINDOW)));
    applyWrap(control);
}

void loadFields(RtcControl& control) {
    control.fields.clear();
    control.currentField = -1;
    const RtcBridge& bridge = control.bridge;
    if (!bridge.complete())
        return;
    for (void* object = control.firstColumn; object; object = bridge.nextColumn(object)) {
        RvRteColumn record{};
        if (bridge.column(control.window, object, &record) && record.name)
            control.fields.push_back({toLower(record.name), object, 0, record.flags, false});
    }
    for (void* object = control.firstCompute; object; object = bridge.nextCompute(object)) {
        RvRteCompute record{};
        if (bridge.compute(control.window, object, &record) && record.name)
            control.fields.push_back({toLower(record.name), object, 0, record.flags, true});
    }
    // A column field learns its column from the name that the RecordView gives each column number.
    auto unnumbered = std::ranges::count(control.fields, false, &RtcField::isCompute);
    for (int column = 1; column <= kMostColumns && unnumbered > 0; ++column) {
        const char* name = bridge.columnName(control.firstColumn, column);
        for (RtcField& field : control.fields) {
            if (name && !field.isCompute && field.column == 0 && field.name == toLower(name)) {
                field.column = column;
                --unnumbered;
            }
        }
    }
}

// Computed fields came last, so a column field is the one found first; -1 for none.
int fieldNamed(const RtcControl& control, std::string_view name) {
    const std::string wanted = toLower(name);
    for (size_t at = 0; at < control.fields.size(); ++at) {
        if (control.fields[at].name == wanted)
            return static_cast<int>(at);
    }
    return -1;
}

std::string valueOf(RtcControl& control, const RtcField& field, int row) {
    if (row < 1 || !control.bridge.complete())
        return {};
    const char* text = nullptr;
    if (field.column > 0) {
        long length = 0;
        text = control.bridge.formatColumn(control.window, nullptr, field.column, row - 1, &length);
    } else if (field.isCompute) {
        text = control.bridge.exprCompute(control.window, field.object, row - 1);
    }
    return text ? std::string{text} : std::string{};
}

}  // namespace

std::string rtcShownValue(RtcControl& control, std::string_view name, int row) {
    const int found = fieldNamed(control, name);
    if (found >= 0 && row >= 1)
        return valueOf(control, control.fields[found], row);
    if (control.option(RTC_INPUTFIELDNAMESVISIBLE) || row < 1)
        return "[" + std::string{name} + "]";
    return {};
}

int rtcFieldNamed(const RtcControl& control, std::string_view name) {
    return fieldNamed(control, name);
}

namespace {

std::string fieldRtf(RtcControl& control, std::string_view name, int row, RtcLook look = RtcLook::Screen) {
    const int found = fieldNamed(control, name);
    const bool marked =
        look == RtcLook::Screen && (control.option(RTC_INPUTFIELDSVISIBLE) || found == control.currentField);
    return std::string{marked ? "{\\ul " : "{"} + rtfQuote(rtcShownValue(control, name, row)) + "}";
}

void refreshFieldText(RtcControl& control) {
    control.fieldText.clear();
    if (control.currentField >= 0 && control.currentField < static_cast<int>(control.fields.size()))
        control.fieldText = valueOf(control, control.fields[control.currentField], control.currentRow);
}

}  // namespace

void rtcRender(RtcControl& control) {
    const int rows = control.rowCount();
    control.currentRow = std::clamp(control.currentRow, rows > 0 ? 1 : 0, rows);
    refreshFieldText(control);
    std::vector<std::string> shown;
    if (control.preview && rows > 0) {
        for (int row = 1; row <= rows; ++row) {
            std::vector<std::string> letter = rtcLetter(control, row);
            shown.insert(shown.end(), letter.begin(), letter.end());
            if (row < rows)
                shown.push_back("{\\rtf1\\ansi\\par\\page\\par}");
        }
    } else {
        shown = rtcLetter(control, control.currentRow);
    }
    applyWrap(control);
    rtcShow(control.editor, shown);
    if (control.preview)
        rtcBuildPreview(control);
    else
        rtcShadeFields(control);
    rtcKeepFieldEditor(control);
    rtcUpdateBars(control);
}

namespace {

LRESULT setCurrentField(RtcControl& control, WPARAM wParam, LPARAM lParam) {
    if (!rtcStoreFieldEdit(control))
        return -1;
    const auto column = static_cast<int>(wParam);
    const auto row = static_cast<int>(lParam);
    if (row < 1 || row > control.rowCount())
        return -1;
    int field = -1;
    if (column > 0) {
        const auto found = std::ranges::find(control.fields, column, &RtcField::column);
        if (found == control.fields.end())
            return -1;
        field = static_cast<int>(found - control.fields.begin());
    }
    control.currentRow = row;
    control.currentField = field;
    rtcRender(control);
    return 0;
}

}  // namespace

LRESULT rtcSetFieldText(RtcControl& control, const char* text) {
    if (!text || control.currentField < 0 || control.currentRow < 1 || !control.bridge.complete())
        return -1;
    const RtcField field = control.fields[control.currentField];
    if (field.column <= 0 || !(field.flags & RV_RTE_TAB_STOP))
        return -1;
    Guarded section{control};
    const int stored = control.bridge.updateInputField(control.window, control.currentRow, field.column, text,
                                                       control.firstColumn, 1, 0);
    if (!section.close())
        return -1;
    rtcRender(control);
    return stored == 1 ? 0 : -1;
}

namespace {

// The RecordView's host learns how many sheets a job sent, as it does from the RecordView's own jobs. It may end the
// RecordView in the event.
void tellPrinted(RtcControl& control, int sheets) {
    if (!control.bridge.setNotifyArg || !control.bridge.notify)
        return;
    Guarded section{control};
    control.bridge.setNotifyArg(control.window, 0, sheets);
    control.bridge.notify(control.window, RVN_PRINT_END);
}

}  // namespace

void rtcTellFieldTyped(RtcControl& control) {
    const RtcBridge& bridge = control.bridge;
    if (!control.fieldEditor || control.currentField < 0 || !bridge.setNotifyArg || !bridge.setNotifyArgObject ||
        !bridge.notify)
        return;
    const int column = control.fields[control.currentField].column;
    std::string text(static_cast<size_t>(GetWindowTextLengthA(control.fieldEditor)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(control.fieldEditor, text.data(), static_cast<int>(text.size()))));
    Guarded section{control};
    bridge.setNotifyArg(control.window, 0, control.fieldEditorRow);
    bridge.setNotifyArgObject(control.window, 1, control.firstColumn, column);
    bridge.setNotifyArg(control.window, 2, reinterpret_cast<long>(text.c_str()));
    bridge.notify(control.window, RVN_EDIT_CHANGED);
}

namespace {

// Both the control and the RecordView take the row, which must exist: false when the RecordView ended meanwhile.
bool moveTo(RtcControl& control, int row) {
    const auto movable = [&] { return row >= 1 && row <= control.rowCount() && row != control.currentRow; };
    if (!movable())
        return true;
    if (!rtcStoreFieldEdit(control))
        return false;
    if (!movable())
        return true;
    const int column = control.currentField >= 0 ? control.fields[control.currentField].column : 0;
    if (control.bridge.setCurrentRowCol &&
        control.bridge.setCurrentRowCol(control.window, row, static_cast<short>(std::max(column, 0))) == 0)
        return true;
    control.currentRow = row;
    rtcRender(control);
    return true;
}

// The row that a scroll message moves to: the control shows one letter at a time.
std::optional<int> scrolledRow(const RtcControl& control, UINT message, LPARAM lParam) {
    switch (message) {
    case RVM_SCROLLTOROW: return static_cast<int>(lParam);
    case RVM_SCROLLNEXTROW:
    case RVM_SCROLLNEXTPAGE: return control.currentRow + 1;
    case RVM_SCROLLPRIORROW:
    case RVM_SCROLLPRIORPAGE: return control.currentRow - 1;
    case RVM_SCROLLFIRST: return 1;
    case RVM_SCROLLLAST: return control.rowCount();
    default: return std::nullopt;
    }
}

LRESULT onNotify(RtcControl& control, const NMHDR& header) {
    if (header.hwndFrom == control.editor && header.code == EN_SELCHANGE)
        rtcUpdateBars(control);
    if (header.hwndFrom != control.editor || header.code != EN_MSGFILTER)
        return 0;
    const auto& filter = reinterpret_cast<const MSGFILTER&>(header);
    if (filter.msg == WM_LBUTTONDBLCLK)
        return rtcEditFieldAt(control, {GET_X_LPARAM(filter.lParam), GET_Y_LPARAM(filter.lParam)}) ? 1 : 0;
    if (filter.msg == WM_RBUTTONUP)
        return rtcPopMenu(control, {GET_X_LPARAM(filter.lParam), GET_Y_LPARAM(filter.lParam)}) ? 1 : 0;
    if (filter.msg != WM_KEYDOWN || !(GetKeyState(VK_CONTROL) & 0x8000))
        return 0;
    if (filter.wParam == VK_NEXT)
        moveTo(control, control.currentRow + 1);
    else if (filter.wParam == VK_PRIOR)
        moveTo(control, control.currentRow - 1);
    else
        return 0;
    return 1;
}

std::string clipboardText(HWND window) {
    std::string text;
    if (!OpenClipboard(window))
        return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const auto* chars = static_cast<const char*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Puts RTF at the insertion point of the current section, and moves the point past it.
void insert(RtcControl& control, std::string_view rtf) {
    std::string& document = control.document(control.section);
    document = rtcWholeDocument(document);
    const size_t end = rtcEndOf(document);
    const size_t at = control.insertion && *control.insertion <= end ? *control.insertion : end;
    document.insert(at, rtf);
    control.insertion = at + rtf.size();
}

LRESULT onControlMessage(RtcControl& control, UINT message, WPARAM wParam, LPARAM lParam) {
    std::string& document = control.document(control.section);
    switch (message) {
    case RTC_CLEAR:
        if (std::exchange(control.selectedAll, false)) {
            document.clear();
            control.insertion.reset();
        }
        return 0;
    case RTC_SELECTALL: control.selectedAll = true; return 0;
    case RTC_SETFIELDTEXT: return rtcSetFieldText(control, reinterpret_cast<const char*>(lParam));
    case RTC_INSERTFIELD:
        if (lParam)
            insert(control, rtcFieldRtf(toUpper(reinterpret_cast<const char*>(lParam))));
        return 0;
    case RTC_PASTE: insert(control, rtcTextRtf(clipboardText(control.window))); return 0;
    case RTC_SETPOSITION:
        document = rtcWholeDocument(document);
        control.insertion = rtcOffsetOf(document, static_cast<int>(lParam), static_cast<int>(wParam));
        return 0;
    case RTC_PAGECOUNT: return control.preview ? static_cast<LRESULT>(control.pages.pages.size()) : control.rowCount();
    case RTC_CURRENTPAGE: return control.preview ? rtcPreviewPage(control) : control.currentRow;
    case RTC_CURRENTROW: {
        // In preview, the row whose letter is at the top.
        const int page = control.preview ? rtcPreviewPage(control) : 0;
        return page > 0 ? control.pages.pages[page - 1].row : control.currentRow;
    }
    case RTC_ROWSPERPAGE: return 1;
    case RTC_PREVIEW:
        // The pages show the letters with what is being typed, which the box would otherwise take with it as it closes.
        if (wParam != 0 && !rtcStoreFieldEdit(control))
            return 0;
        control.preview = wParam != 0;
        if (control.bridge.previewSet)
            control.bridge.previewSet(control.window, control.preview);
        control.pages.scrolled = 0;
        if (!control.preview)
            control.pages.pages.clear();
        rtcRender(control);
        rtcLayout(control);
        return 0;
    case RTC_GETDOCUMENTLENGTH: return static_cast<LRESULT>(document.size());
    case RTC_GETDOCUMENT:
        if (auto* buffer = reinterpret_cast<char*>(lParam)) {
            document.copy(buffer, document.size());
            buffer[document.size()] = '\0';
        }
        return static_cast<LRESULT>(document.size());
    case RTC_INSERTDOCUMENT: {
        const RtcSection target = wParam == RTC_BAND_HEADER   ? RtcSection::Header
                                  : wParam == RTC_BAND_FOOTER ? RtcSection::Footer
                                  : wParam == RTC_BAND_DETAIL ? RtcSection::Detail
                                                              : control.section;
        control.document(target) = lParam ? reinterpret_cast<const char*>(lParam) : "";
        control.selectedAll = false;
        control.insertion.reset();
        rtcRender(control);
        return 0;
    }
    case RTC_EDITHEADER:
        control.section = RtcSection::Header;
        control.insertion.reset();
        return 0;
    case RTC_EDITFOOTER:
        control.section = RtcSection::Footer;
        control.insertion.reset();
        return 0;
    case RTC_EDITDETAIL:
        control.section = RtcSection::Detail;
        control.insertion.reset();
        return 0;
    case RTC_SETOPTION:
        control.options[wParam] = lParam;
        applyOptions(control);
        rtcRender(control);
        rtcLayout(control);
        return 1;
    case RTC_GETOPTION: return control.options[wParam];
    case RTC_ADDCOMPUTE: return 1;
    case RTC_START:
        control.currentRow = control.rowCount() > 0 ? 1 : 0;
        applyOptions(control);
        rtcRender(control);
        return 0;
    case RTC_ROWSCHANGED:
        // The rows under an open box were replaced: what was typed there belongs to none of them.
        rtcEndFieldEdit(control, false);
        rtcRender(control);
        return 0;
    case RTC_ITEMCHANGED: rtcRender(control); return 0;
    case RTC_REFRESHFIELDS:
        if (control.settings) {
            control.firstColumn = control.settings->firstColumn;
            control.firstCompute = control.settings->firstCompute;
        }
        loadFields(control);
        rtcRender(control);
        return 0;
    case RTC_FIELDATPOINTER: {
        POINT pointer{};
        GetCursorPos(&pointer);
        ScreenToClient(control.editor, &pointer);
        const int field = rtcFieldAt(control, pointer);
        return field >= 0 ? reinterpret_cast<LRESULT>(control.fields[field].name.c_str()) : 0;
    }

    case RTC_GETFIELDTEXT: return control.currentField >= 0 ? reinterpret_cast<LRESULT>(control.fieldText.c_str()) : 0;
    case RTC_GETFIELDTEXTLENGTH: return control.currentField >= 0 ? static_cast<LRESULT>(control.fieldText.size()) : -1;
    case RTC_BANDATPOINTER: {
        // The document, not the bars above it.
        POINT pointer{};
        RECT client{};
        GetCursorPos(&pointer);
        HWND shown = control.preview ? control.pages.window : control.editor;
        ScreenToClient(shown, &pointer);
        GetClientRect(shown, &client);
        return PtInRect(&client, pointer) ? RTC_BAND_DETAIL : 0;
    }
    case RTC_SETCURRENTFIELD: return setCurrentField(control, wParam, lParam);
    default: return 0;
    }
}

void takeSettings(RtcControl& control, const RvRteSettings& settings) {
    const auto text = [](const char* given) { return given ? std::string{given} : std::string{}; };
    control.document(RtcSection::Detail) = text(settings.detailText);
    // A letter without a detail text of its own starts from the document in its initial file.
    if (control.document(RtcSection::Detail).empty() && settings.initialFile && *settings.initialFile) {
        if (std::optional<std::string> document = readWholeFile(settings.initialFile);
            document && document->size() <= kLargestInitialFile)
            control.document(RtcSection::Detail) = std::move(*document);
    }
    control.document(RtcSection::Header) = text(settings.headerText);
    control.document(RtcSection::Footer) = text(settings.footerText);
    control.firstColumn = settings.firstColumn;
    control.firstCompute = settings.firstCompute;
    control.unitsPerInch = settings.unitsPerInch ? settings.unitsPerInch : 1000;
    // The fields are copied: some of them are not aligned for a reference.
    const std::pair<WPARAM, uint32_t> options[] = {
        {RTC_WORDWRAP, uint32_t{settings.wordWrap}},
        {RTC_RETURNSVISIBLE, uint32_t{settings.returnsVisible}},
        {RTC_SPACESVISIBLE, uint32_t{settings.spacesVisible}},
        {RTC_TABSVISIBLE, uint32_t{settings.tabsVisible}},
        {RTC_HEADERFOOTER, uint32_t{settings.headerFooter}},
        {RTC_INPUTFIELDSVISIBLE, uint32_t{settings.inputFieldsVisible}},
        {RTC_PICTUREFRAME, uint32_t{settings.pictureFrame}},
        {RTC_INPUTFIELDNAMESVISIBLE, uint32_t{settings.inputFieldNamesVisible}},
        {RTC_POPMENU, uint32_t{settings.popMenu}},
        {RTC_BACKCOLOR, uint32_t{settings.backColor}},
        {RTC_INPUTFIELDBACKCOLOR, uint32_t{settings.inputFieldBackColor}},
        {RTC_TABBAR, uint32_t{settings.tabBar}},
        {RTC_RULERBAR, uint32_t{settings.rulerBar}},
        {RTC_TOOLBAR, uint32_t{settings.toolBar}},
        {RTC_DISPLAYONLY, uint32_t{settings.readOnly}},
    };
    for (const auto& [option, value] : options)
        control.options[option] = static_cast<LPARAM>(value);
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT create(HWND window, const CREATESTRUCTA& creation) {
    auto control = std::make_unique<RtcControl>();
    control->header.procedure = procedure;
    control->window = window;
    control->bridge = RtcBridge::find(window);
    if (creation.lpCreateParams) {
        control->settings = static_cast<const RvRteSettings*>(creation.lpCreateParams);
        takeSettings(*control, *control->settings);
    }
    // The editor covers the window, whose grey background must not be painted over it.
    SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | WS_CLIPCHILDREN);
    control->editorLibrary = LoadLibraryA(kEditorLibrary);
    RECT client{};
    GetClientRect(window, &client);
    // The document scrolls with the bars that the RecordView's window was asked for; without settings, both.
    const RvRteSettings* settings = control->settings;
    const DWORD scrollBars = (!settings || settings->verticalScroll ? WS_VSCROLL : 0) |
                             (!settings || settings->horizontalScroll ? WS_HSCROLL : 0);
    control->editor = CreateWindowExA(0, RICHEDIT_CLASSA, "",
                                      WS_CHILD | WS_VISIBLE | scrollBars | ES_MULTILINE | ES_AUTOVSCROLL |
                                          ES_AUTOHSCROLL | ES_NOHIDESEL | ES_READONLY,
                                      0, 0, client.right, client.bottom, window, nullptr, nullptr, nullptr);
    HGLOBAL property = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(void*));
    if (!control->editor || !property) {
        if (property)
            GlobalFree(property);
        if (control->editorLibrary)
            FreeLibrary(control->editorLibrary);
        return -1;
    }
    *static_cast<RtcControl**>(GlobalLock(property)) = control.get();
    GlobalUnlock(property);
    SetPropA(window, RTC_PROPERTY, property);
    SendMessageA(control->editor, EM_SETEVENTMASK, 0, ENM_KEYEVENTS | ENM_MOUSEEVENTS | ENM_SELCHANGE | ENM_SCROLL);
    rtcDrawMarksOver(*control);
    rtcSetDefaultFormat(control->editor);
    // Without its bars the control still shows its letters.
    rtcCreateBars(*control);
    applyOptions(*control);
    rtcLayout(*control);
    rtcRender(*control.release());
    return 0;
}

void destroy(RtcControl* control, HWND window) {
    if (HGLOBAL property = RemovePropA(window, RTC_PROPERTY))
        GlobalFree(property);
    if (!control)
        return;
    rtcReleaseBars(*control);
    const HMODULE library = control->editorLibrary;
    control->windowGone = true;
    if (control->sections == 0)
        delete control;
    if (library)
        FreeLibrary(library);
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    RtcControl* control = rtcControlOf(window);
    if (!control || control->windowGone)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_SIZE: rtcLayout(*control); return 0;
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == control->editor &&
            (HIWORD(wParam) == EN_HSCROLL || HIWORD(wParam) == EN_VSCROLL)) {
            // The editor does not move its children when it scrolls.
            rtcPlaceFieldEditor(*control);
            if (HIWORD(wParam) == EN_HSCROLL)
                rtcUpdateBars(*control);
        }
        break;
    case WM_SETFOCUS: SetFocus(control->editor); return 0;
    case WM_NOTIFY: return onNotify(*control, *reinterpret_cast<const NMHDR*>(lParam));
    case WM_DESTROY:
        rtcEndFieldEdit(*control, false);
        DestroyWindow(control->editor);
        control->editor = nullptr;
        return 0;
    case WM_NCDESTROY: destroy(control, window); return 0;
    case RVM_PRINT:
    case RVM_PRINTDIALOG: {
        int sheets = -1;
        const LRESULT printed = rtcPrint(*control, message, wParam, lParam, sheets);
        if (sheets >= 0)
            tellPrinted(*control, sheets);
        return printed;
    }
    default: break;
    }
    if (message >= kControlMessages && message <= RTC_SETCURRENTFIELD)
        return onControlMessage(*control, message, wParam, lParam);
    if (const std::optional<int> row = scrolledRow(*control, message, lParam))
        return moveTo(*control, *row) ? control->currentRow : 0;
    if (message >= kRecordViewMessages && message < kControlMessages && control->bridge.winProc) {
        const bool changing = std::ranges::find(kChangingRows, message) != std::end(kChangingRows);
        // What was typed goes into the row that it was typed over before the rows change, and is there to be updated.
        // An entry that its column refuses stays in its box, and the message is refused as the accept-text one is.
        if (changing && !rtcStoreFieldEdit(*control))
            return rtcControlOf(window) == control ? -1 : 0;
        const LRESULT result = control->bridge.winProc(window, message, wParam, lParam);
        // The RecordView does not tell the control when these have changed the rows.
        if (changing && rtcControlOf(window) == control)
            rtcRender(*control);
        return result;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int RtcControl::rowCount() const {
    return bridge.winProc ? static_cast<int>(bridge.winProc(window, RVM_ROWCOUNT, 0, 0)) : 0;
}

std::vector<RtcSection> rtcLetterSections(const RtcControl& control) {
    std::vector<RtcSection> sections;
    const bool headerFooter = control.option(RTC_HEADERFOOTER);
    for (const RtcSection section : {RtcSection::Header, RtcSection::Detail, RtcSection::Footer}) {
        const std::string& document = control.documents[static_cast<int>(section)];
        if (section == RtcSection::Detail || (headerFooter && !document.empty()))
            sections.push_back(section);
    }
    return sections;
}

std::string rtcFieldRtfOf(RtcControl& control, std::string_view name, int row) {
    return fieldRtf(control, name, row);
}

std::vector<std::string> rtcLetter(RtcControl& control, int row, RtcLook look) {
    std::vector<std::string> letter;
    for (const RtcSection section : rtcLetterSections(control)) {
        letter.push_back(rtcFillFields(rtcWholeDocument(control.document(section)),
                                       [&](std::string_view name) { return fieldRtf(control, name, row, look); }));
    }
    return letter;
}

RtcPaperLetter rtcPaperLetter(RtcControl& control, int row) {
    RtcPaperLetter letter;
    const std::vector<std::string> documents = rtcLetter(control, row, RtcLook::Paper);
    const std::vector<RtcSection> sections = rtcLetterSections(control);
    for (size_t at = 0; at < documents.size() && at < sections.size(); ++at) {
        std::string& part = sections[at] == RtcSection::Header   ? letter.header
                            : sections[at] == RtcSection::Footer ? letter.footer
                                                                 : letter.body;
        part = documents[at];
    }
    return letter;
}

void rtcAppend(HWND editor, const std::string& document) {
    if (!rtfGroupsWellFormed(document))
        return;  // A section that the control could not read safely shows nothing.
    SendMessageA(editor, EM_SETSEL, -1, -1);
    SETTEXTEX replace{ST_SELECTION, CP_ACP};
    SendMessageA(editor, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&replace), reinterpret_cast<LPARAM>(document.c_str()));
}

void rtcShow(HWND editor, const std::vector<std::string>& documents) {
    if (!editor)
        return;
    SetWindowTextA(editor, "");
    for (const std::string& document : documents)
        rtcAppend(editor, document);
    SendMessageA(editor, EM_SETSEL, 0, 0);
}

extern "C" LRESULT CALLBACK RTC_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE)
        return create(window, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
    return procedure(window, message, wParam, lParam);
}
