// The KFRTC60RV window: how a rich-text RecordView gets it, and how its messages reach the control.
#include <kfrtc/control.h>
#include <kfrtc/messages.h>
#include <kfvm/shell.h>
#include <recordview/messages.h>
#include <recordview/results.h>
#include <recordview/rich_text.h>

#include <algorithm>
#include <vector>

#include "api/rich_text/bridge.h"
#include "base/strings.h"
#include "model/drawing_objects.h"
#include "model/units.h"
#include "persist/print/print_file.h"
#include "services/frame.h"
#include "services/rich_text.h"
#include "services/window.h"
#include "window/frame/lifetime.h"

namespace {

constexpr DWORD kScrollBars = WS_HSCROLL | WS_VSCROLL;

WNDPROC controlProcedure(HWND window) {
    HGLOBAL property = GetPropA(window, RTC_PROPERTY);
    if (!property)
        return nullptr;
    WNDPROC procedure = nullptr;
    if (auto* words = static_cast<const RtcControlHeader* const*>(GlobalLock(property))) {
        procedure = *words ? (*words)->procedure : nullptr;
        GlobalUnlock(property);
    }
    return procedure;
}

// The library stays loaded once a window has needed it.
bool loadControlLibrary() {
    static HMODULE library = nullptr;
    if (!library && vmDllCheck(RTC_LIBRARY))
        library = LoadLibraryA(RTC_LIBRARY);
    return library != nullptr;
}

uint32_t has(const RvRichTextDef& text, RvRichTextOption option) {
    return text.options.has(option) ? 1 : 0;
}

const char* textOf(const std::optional<std::string>& text) {
    return text ? text->c_str() : nullptr;
}

void* firstLiving(const RvObjectList& fields) {
    const auto found = std::ranges::find_if(fields, [](const auto& field) { return !field->destroyed; });
    return found == fields.end() ? nullptr : found->get();
}

// The control reads the heads of the field lists from its settings when it is told that the fields have changed.
void refreshHeads(HWND window) {
    RvInstance* view = RvInstance::fromWindow(window);
    RvRteSettings* settings = view ? view->state<RvRichTextBridge>().settings.get() : nullptr;
    if (!settings)
        return;
    settings->firstColumn = firstLiving(view->richText.inputFields);
    settings->firstCompute = firstLiving(view->richText.computes);
}

RvRteSettings settingsOf(const RvInstance& view, DWORD style) {
    const RvRichTextDef& text = view.richText;
    using enum RvRichTextOption;
    return RvRteSettings{
        .inputFieldBackColor = text.inputFieldBackColor,
        .horizontalScroll = (style & WS_HSCROLL) ? 1U : 0U,
        .verticalScroll = (style & WS_VSCROLL) ? 1U : 0U,
        .wordWrap = has(text, WordWrap),
        .pictureFrame = has(text, PictureFrame),
        .returnsVisible = has(text, ReturnsVisible),
        .spacesVisible = has(text, SpacesVisible),
        .tabsVisible = has(text, TabsVisible),
        .inputFieldsVisible = has(text, InputFieldsVisible),
        .inputFieldNamesVisible = has(text, InputFieldNamesVisible),
        .rulerBar = has(text, RulerBar),
        .tabBar = has(text, TabBar),
        .toolBar = has(text, ToolBar),
        .headerFooter = has(text, HeaderFooter),
        .popMenu = has(text, PopMenu),
        .detailText = textOf(text.detailText),
        .headerText = textOf(text.headerText),
        .footerText = textOf(text.footerText),
        .initialFile = textOf(text.initialFile),
        .backColor = text.backColor,
        .pointer = view.pointer ? view.pointer->source.c_str() : nullptr,
        .firstCompute = firstLiving(text.computes),
        .firstColumn = firstLiving(text.inputFields),
        .unitsPerInch = rvRichTextUnitsPerInch(view),
        .always1 = 1,
        .readOnly = has(text, ReadOnly),
    };
}

// Tells the control of each computed field; the texts need live only for the call.
void announceComputes(RvInstance& view) {
    for (const auto& field : view.richText.computes) {
        const auto* compute = field->as<RvCompute>();
        if (!compute || compute->destroyed)
            continue;
        const std::string expression{rvSourceOf(compute->expression)};
        const std::string format{rvSourceOf(compute->format)};
        const uint32_t record[5] = {reinterpret_cast<uint32_t>(compute->name.c_str()),
                                    reinterpret_cast<uint32_t>(expression.c_str()), 0, 0,
                                    reinterpret_cast<uint32_t>(format.c_str())};
        rvSend(view, RTC_ADDCOMPUTE, 0, reinterpret_cast<LPARAM>(record));
    }
}

}  // namespace

HWND rvRichTextCreateWindow(RvInstance& view, const RvWindowSpec& spec) {
    if (view.isQuiet() || !loadControlLibrary())
        return nullptr;
    RvRichTextBridge& bridge = view.state<RvRichTextBridge>();
    bridge.settings = std::make_unique<RvRteSettings>(settingsOf(view, spec.style));
    HWND window =
        CreateWindowExA(spec.extendedStyle, RV_CLASS_RICH_TEXT, spec.title, spec.style & ~kScrollBars, spec.x, spec.y,
                        spec.width, spec.height, spec.parent, spec.menuOrId, rvModule(), bridge.settings.get());
    if (!window)
        return nullptr;
    view.metrics = rvScreenMetrics();
    view.style = spec.style;
    view.bindWindow(window);
    rvRichTextRemember(view);
    const bool hadRows = !view.table().inlineRows.empty();
    rvLoadStoredRows(view);
    rvBuildNameTables(view);
    announceComputes(view);
    rvSend(view, RTC_REFRESHFIELDS);
    rvSend(view, RTC_START);
    if (hadRows)
        rvSend(view, RTC_ROWSCHANGED);
    // A definition that opens in print preview has its control show the pages from the start.
    if (view.isPaged())
        rvSend(view, RTC_PREVIEW, 1);
    return window;
}

LRESULT RV_API rvrte_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        HMODULE library = LoadLibraryA(RTC_LIBRARY);
        const auto create =
            library ? reinterpret_cast<WNDPROC>(reinterpret_cast<void*>(GetProcAddress(library, RTC_PROCEDURE_NAME)))
                    : nullptr;
        const LRESULT created = create ? CallWindowProcA(create, window, message, wParam, lParam) : -1;
        if (library)
            FreeLibrary(library);
        return created == -1 || !controlProcedure(window) ? -1 : 0;
    }
    const WNDPROC control = controlProcedure(window);
    if (!control)
        return DefWindowProcA(window, message, wParam, lParam);
    if (message == RTC_REFRESHFIELDS)
        refreshHeads(window);
    // The control has ended its job and deleted the printer's context when it answers.
    if (message == RVM_PRINT || message == RVM_PRINTDIALOG) {
        const LRESULT sent = CallWindowProcA(control, window, message, wParam, lParam);
        RvInstance* view = RvInstance::fromWindow(window);
        const bool kept = !view || rvEndRichTextPrint(*view, sent == 0);
        return sent == 0 && !kept ? RV_ERROR : sent;
    }
    if (message != WM_DESTROY)
        return CallWindowProcA(control, window, message, wParam, lParam);
    CallWindowProcA(control, window, message, wParam, lParam);
    if (RvInstance* view = RvInstance::fromWindow(window))
        rvWindowCleanup(*view);
    return DefWindowProcA(window, message, wParam, lParam);
}
