// The graph's property sheet: the page descriptions that a host shows in a sheet of its own, the modal sheet that the
// engine runs through the host, and the protocol that every page follows.
#include "bgraph/dialogs/sheet.h"

#include <kfvm/shell.h>

#include <array>

#include "base/strings.h"
#include "bgraph/dialogs/graph_dialog_ids.h"
#include "bgraph/model/records.h"
#include "common/handles.h"

namespace {

// Opens the graph's property sheet in two ways: modally through runSheet, or as page descriptions
// that a host takes from BGR_GetPropertyPages and hands back to BGR_FreePropertyPages. Both make a
// working copy of the graph and put it, with the sheet's info, into the context of each page.
// bgrPageProcedure turns that context into a BgrPage at WM_INITDIALOG, keeps it in the window's
// user data and deletes it at WM_NCDESTROY. Until Apply, edits stay in the working copy; notify
// then lets each page validate and copy its own part into the edited graph.
constexpr char kHelpLibrary[] = "kfsys60.dll";
constexpr char kHelpEntry[] = "KF_HelpForDialogEx";
constexpr char kStaticClass[] = "static";
constexpr DWORD kPageFlags = PSP_USETITLE | PSP_HASHELP;
constexpr UINT kPageChanged = PSM_CHANGED;
constexpr UINT kPageUnchanged = PSM_UNCHANGED;

// What differs between the pages. The three axis pages share a template and a procedure, so they
// are told apart by the selector in their context alone.
struct PageKind {
    int templateId;
    RvString title;
    DLGPROC procedure;
};

const std::array<PageKind, BGR_PAGE_COUNT> kPages = {{
    {IDD_GRAPH_DEFINITION, RvString::GraphPage0, KFBGraphDefDlgProc},
    {IDD_GRAPH_AXIS, RvString::GraphPage1, KFBGraphAXDlgProc},
    {IDD_GRAPH_AXIS, RvString::GraphPage2, KFBGraphAXDlgProc},
    {IDD_GRAPH_AXIS, RvString::GraphPage3, KFBGraphAXDlgProc},
    {IDD_GRAPH_TEXT, RvString::GraphPage4, KFBGraphTextDlgProc},
}};

// Everything that the descriptions point into, which lives as long as they do.
struct PageBlock {
    BgrGraphHandle copy = nullptr;
    // The sheet steps through this array by each entry's dwSize, so the element type and the size
    // set in describePages must agree.
    std::array<PROPSHEETPAGEA_V1, BGR_PAGE_COUNT> pages{};
    std::array<std::string, BGR_PAGE_COUNT> titles;
    std::array<BgrPageContext, BGR_PAGE_COUNT> contexts{};
};

// The text selectors of the text kinds from the title to the pie labels.
constexpr int kTextSelectors[] = {4, 7, 8, 9, 10, 11, 12, 6, 5};

// Turns a text kind into the selector that the Text page expects; a kind outside the range gives
// nothing. The title gives 4 and the pie labels, last in the table, give 5.
std::optional<int> textSelector(int kind) {
    if (kind < BGR_TEXT_TITLE || kind > BGR_TEXT_PIE_LABELS)
        return std::nullopt;
    return kTextSelectors[kind - BGR_TEXT_TITLE];
}

// Fills the block in place and stores pointers into it and to info. Neither may move or go away
// while a page can still be created from the descriptions.
void describePages(PageBlock& block, BgrSheetInfo& info, int textSelector) {
    for (int page = 0; page < BGR_PAGE_COUNT; ++page) {
        const PageKind& kind = kPages[page];
        block.titles[page] = rvMessageLoad(kind.title);
        // Pages 0 to 3 get their own number as selector, so the page of axis 1 gets 2. The Text
        // page gets the selector of the text to show first.
        block.contexts[page] = {&info, page == kBgrTextPage ? textSelector : page, block.copy};
        PROPSHEETPAGEA_V1& description = block.pages[page];
        description.dwSize = sizeof description;
        description.dwFlags = kPageFlags;
        description.hInstance = rvModule();
        description.pszTemplate = MAKEINTRESOURCEA(kind.templateId);
        description.pszTitle = block.titles[page].c_str();
        description.pfnDlgProc = kind.procedure;
        description.lParam = reinterpret_cast<LPARAM>(&block.contexts[page]);
    }
}

// Runs the modal sheet on a working copy that lives for this call. Gives BGR_FAILED for a null
// request, an unknown graph or a failed copy, otherwise the sheet's own result.
int runSheet(HWND owner, const BgrDialogRequest* request, int startPage, int textSelector) {
    if (!request || !bgrFindGraph(request->graph))
        return BGR_FAILED;
    PageBlock block;
    block.copy = BGR_CopyGraph(request->graph);
    if (!block.copy)
        return BGR_FAILED;
    // Declared after block, so it runs first on the way out, while block.copy can still be read.
    // It also covers an exception from the lines below.
    const ScopeExit release{[&] { BGR_DestroyGraph(block.copy); }};
    // The callback members stay null here, so notify calls no afterApply for a sheet that the
    // engine runs itself.
    BgrSheetInfo info{.graph = request->graph, .hostContext = request->hostContext};
    describePages(block, info, textSelector);
    vmListViewRegister();
    PROPSHEETHEADERA header{};
    header.dwSize = PROPSHEETHEADERA_V1_SIZE;
    // Says that ppsp points to an array of page descriptions rather than to page handles.
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.hwndParent = owner;
    header.hInstance = rvModule();
    header.pszCaption = block.titles[startPage].c_str();
    header.nPages = BGR_PAGE_COUNT;
    header.nStartPage = startPage;
    header.ppsp = reinterpret_cast<LPCPROPSHEETPAGEA>(block.pages.data());
    return static_cast<int>(vmPropertySheetRun(&header));
}

}  // namespace

// The loading test keeps the notifications that a page causes while it fills its own controls from
// enabling Apply.
void BgrPage::changed() const {
    if (!loading)
        SendMessageA(GetParent(window), kPageChanged, reinterpret_cast<WPARAM>(window), 0);
}

// Posts the error instead of showing it, because validate() runs inside a notification that the
// sheet is waiting on. The message comes back to bgrPageProcedure, which calls showEntryError. The
// control's id travels in the high word of wParam, so it must fit in 16 bits.
void BgrPage::reportInvalid(int control) {
    if (errorPending)
        return;
    errorPending = true;
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_GRAPH_ENTRY_ERROR, control), 0);
}

// Builds the general message from the control's present text and adds a second paragraph for the
// five controls with a rule of their own.
void BgrPage::showEntryError(int control) {
    std::string text = rvMessageLoad(RvString::GraphEntryInvalid, {bgrControlText(item(control))});
    static constexpr std::pair<int, RvString> kSpecific[] = {
        {IDC_GRAPH_OVERLAP, RvString::GraphOverlapInvalid}, {IDC_GRAPH_GAP, RvString::GraphGapInvalid},
        {IDC_GRAPH_DEPTH, RvString::GraphDepthInvalid},     {IDC_AXIS_MAXIMUM, RvString::GraphMaximumInvalid},
        {IDC_AXIS_MINIMUM, RvString::GraphMinimumInvalid},
    };
    for (const auto& [id, message] : kSpecific) {
        if (id == control)
            text += "\n\n" + rvMessageLoad(message);
    }
    MessageBoxA(window, text.c_str(), rvMessageLoad(RvString::GraphDialogTitle).c_str(), MB_OK);
    SetFocus(item(control));
    // Cleared after the box closes: the box dispatches messages, and a further error reported
    // meanwhile is dropped instead of opening a second box.
    errorPending = false;
}

BgrPage* bgrPageOf(HWND page) {
    return reinterpret_cast<BgrPage*>(GetWindowLongPtrA(page, GWLP_USERDATA));
}

std::string bgrControlText(HWND control) {
    // One character more than the length, for the terminator that GetWindowTextA writes; the count
    // it returns then cuts the string to the real text.
    std::string text(static_cast<size_t>(std::max(GetWindowTextLengthA(control), 0)) + 1, '\0');
    text.resize(static_cast<size_t>(std::max(GetWindowTextA(control, text.data(), static_cast<int>(text.size())), 0)));
    return text;
}

std::optional<unsigned> bgrUnsignedText(HWND page, int id) {
    BOOL translated = FALSE;
    // The flag separates a typed 0 from an entry that is no number. Empty text, a negative number
    // or one too large for an unsigned gives nothing.
    const UINT number = GetDlgItemInt(page, id, &translated, FALSE);
    if (!translated)
        return std::nullopt;
    return number;
}

void bgrShowDialogHelp(void* hostContext, int helpId) {
    // Loaded for this one call and released on return. A missing library is reported, a missing
    // entry point is passed over in silence.
    const UniqueLibrary library{LoadLibraryA(kHelpLibrary)};
    if (!library) {
        MessageBoxA(nullptr, "Error loading KFSYS.DLL", "Library Load", MB_OK);
        return;
    }
    using Help = BOOL(WINAPI*)(void*, int);
    if (auto help = reinterpret_cast<Help>(reinterpret_cast<void*>(GetProcAddress(library.get(), kHelpEntry))))
        help(hostContext, helpId);
}

namespace {

// The answer of a notification, which the sheet reads from the message result.
INT_PTR answer(HWND page, LONG_PTR result) {
    // The return value of a dialog procedure says merely that the message was handled; the sheet
    // takes the actual answer from DWLP_MSGRESULT.
    SetWindowLongPtrA(page, DWLP_MSGRESULT, result);
    return TRUE;
}

// Answers the sheet's notifications. Leaving a page and applying it both validate first, which
// stores the controls in the working copy; Apply alone goes on to the edited graph.
INT_PTR notify(BgrPage& page, const NMHDR& header) {
    switch (header.code) {
    case PSN_SETACTIVE: page.activate(); return answer(page.window, 0);
    case PSN_KILLACTIVE:
    case PSN_APPLY: {
        if (const int invalid = page.validate()) {
            page.reportInvalid(invalid);
            // The sheet stays on the page, so that nothing typed there is lost.
            return answer(page.window, header.code == PSN_APPLY ? PSNRET_INVALID_NOCHANGEPAGE : TRUE);
        }
        if (header.code == PSN_APPLY) {
            // Holding the pointer keeps the working copy alive while bgrChange runs on the other
            // graph.
            const std::shared_ptr<BgrLiveGraph> copy = page.live();
            if (copy && bgrChange(page.sheet->graph, [&](BgrGraph& edited) {
                            // Copies this page's part and no more, so one page's Apply does not
                            // carry over what belongs to another.
                            page.apply(edited, copy->graph);
                            return BGR_OK;
                        }) == BGR_OK) {
                // Set after a successful change, and before the callback, so a callback that looks
                // at the sheet finds it applied.
                page.sheet->applied = 1;
                if (page.sheet->afterApply)
                    page.sheet->afterApply(page.sheet->afterApplyArgument);
            }
            SendMessageA(GetParent(page.window), kPageUnchanged, reinterpret_cast<WPARAM>(page.window), 0);
            return answer(page.window, PSNRET_NOERROR);
        }
        // FALSE lets the sheet leave the page; TRUE, given above for an invalid control, keeps it
        // there.
        return answer(page.window, FALSE);
    }
    case PSN_HELP: bgrShowDialogHelp(page.sheet->hostContext, page.helpId()); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

// Creates the page at WM_INITDIALOG, routes later messages to it and deletes it at the end.
// Messages that arrive before the page exists get FALSE, the default handling.
INT_PTR bgrPageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                         std::unique_ptr<BgrPage> (*make)(HWND, const BgrPageContext&)) {
    try {
        if (message == WM_INITDIALOG) {
            const auto* description = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
            const auto* context = description ? reinterpret_cast<const BgrPageContext*>(description->lParam) : nullptr;
            std::unique_ptr<BgrPage> page = context && context->sheet ? make(window, *context) : nullptr;
            if (!page || !bgrFindGraph(page->copy)) {
                EndDialog(window, -1);
                return TRUE;
            }
            // Stored before initialise(), because filling the controls sends notifications back to
            // this procedure, which must find the page. From here the window owns it, even when
            // initialise() fails.
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(page.get()));
            BgrPage& ready = *page.release();
            if (!ready.initialise()) {
                EndDialog(window, -1);
                return TRUE;
            }
            return ready.handle(message, wParam, lParam).value_or(TRUE);
        }
        BgrPage* page = bgrPageOf(window);
        if (!page)
            return FALSE;
        if (message == WM_NCDESTROY) {
            // Cleared before the delete, so that bgrPageOf gives null instead of a dead pointer.
            SetWindowLongPtrA(window, GWLP_USERDATA, 0);
            if (page->previewPrevious)
                SetWindowLongPtrA(page->item(page->previewId), GWLP_WNDPROC,
                                  reinterpret_cast<LONG_PTR>(page->previewPrevious));
            delete page;
            return FALSE;
        }
        // Takes the notifications of the sheet itself; those of the page's own controls go on to
        // handle().
        if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->hwndFrom == GetParent(window))
            return notify(*page, *reinterpret_cast<const NMHDR*>(lParam));
        if (message == WM_COMMAND && LOWORD(wParam) == IDC_GRAPH_ENTRY_ERROR) {
            page->showEntryError(HIWORD(wParam));
            return TRUE;
        }
        return page->handle(message, wParam, lParam).value_or(FALSE);
    } catch (const std::exception&) {
        // An exception must not pass through the system's window code that called this procedure.
        return FALSE;
    }
}

// Prepares the pages for a host's own sheet. Gives BGR_FAILED for null info or an unknown text
// kind, -2 for an unknown graph, -3 for an exception and -4 when the graph cannot be copied. The
// host must keep info at the same address while its pages live, since their contexts point to it.
int RV_API BGR_GetPropertyPages(BgrSheetInfo* info) {
    if (!info)
        return BGR_FAILED;
    if (!bgrFindGraph(info->graph))
        return -2;
    return rvGuarded(-3, [&]() -> int {
        auto block = std::make_unique<PageBlock>();
        block->copy = BGR_CopyGraph(info->graph);
        if (!block->copy)
            return -4;
        const std::shared_ptr<BgrLiveGraph> copy = bgrFindGraph(block->copy);
        // An empty graph gets test data in the working copy, not in the host's graph.
        if (copy && copy->graph.data.slotCount() == 0)
            BGR_CreateTestData(block->copy);
        info->pages = block->pages.data();
        info->pageCount = BGR_PAGE_COUNT;
        info->workingCopy = block->copy;
        info->applied = 0;
        PageBlock& pages = *block;
        // From here info owns the block. The failures below leave it there, to be released by
        // BGR_FreePropertyPages.
        info->pageBlock = block.release();
        int text = kBgrFirstTextSelector;
        switch (info->requestKind) {
        case BGR_SHEET_DEFINITION: info->startPage = 0; break;
        case BGR_SHEET_AXIS:
            // Axis 2 opens page 3. A detail that is no axis leaves startPage as the host set it.
            if (bgrIsAxis(info->requestDetail))
                info->startPage = 1 + info->requestDetail;
            break;
        case BGR_SHEET_TEXT:
            if (const std::optional<int> selector = textSelector(info->requestDetail)) {
                info->startPage = kBgrTextPage;
                text = *selector;
                break;
            }
            return BGR_FAILED;
        default: info->startPage = -1; break;
        }
        describePages(pages, *info, text);
        return BGR_OK;
    });
}

// Call it once the host's sheet has closed, as the descriptions and titles lie in the block. The
// pointers are cleared, so a second call finds nothing left to release.
int RV_API BGR_FreePropertyPages(BgrSheetInfo* info) {
    if (!info)
        return BGR_FAILED;
    auto* block = static_cast<PageBlock*>(info->pageBlock);
    if (info->workingCopy)
        BGR_DestroyGraph(info->workingCopy);
    info->workingCopy = nullptr;
    delete block;
    info->pageBlock = nullptr;
    info->pages = nullptr;
    return BGR_OK;
}

int RV_API BGR_GraphDefDlg(HWND owner, const BgrDialogRequest* request) {
    return rvGuarded<int>(BGR_FAILED, [&] { return runSheet(owner, request, 0, kBgrFirstTextSelector); });
}

int RV_API BGR_Graph3DDlg(HWND owner, const BgrDialogRequest* request) {
    return BGR_GraphDefDlg(owner, request);
}

int RV_API BGR_GraphGalleryDlg(HWND owner, const BgrDialogRequest* request) {
    return BGR_GraphDefDlg(owner, request);
}

int RV_API BGR_GraphAXDlg(HWND owner, const BgrDialogRequest* request) {
    if (!request || !bgrIsAxis(request->axis))
        return BGR_FAILED;
    return rvGuarded<int>(BGR_FAILED,
                          [&] { return runSheet(owner, request, 1 + request->axis, kBgrFirstTextSelector); });
}

int RV_API BGR_GraphTextDlg(HWND owner, const BgrDialogRequest* request) {
    const std::optional<int> selector = request ? textSelector(request->textKind) : std::nullopt;
    if (!selector)
        return BGR_FAILED;
    return rvGuarded<int>(BGR_FAILED, [&] { return runSheet(owner, request, kBgrTextPage, *selector); });
}

// Has the form of an EnumChildWindows callback: TRUE continues the enumeration. Static controls
// are left as they are, so labels do not turn grey with the rest.
BOOL RV_API BGR_EnableChildWindowProc(HWND child, LPARAM enable) {
    // A longer class name is cut to 15 characters, which still cannot equal the six of "static".
    std::array<char, 16> name{};
    GetClassNameA(child, name.data(), static_cast<int>(name.size()));
    if (lstrcmpiA(name.data(), kStaticClass) != 0)
        EnableWindow(child, enable != 0);
    return TRUE;
}
