#include <recordview/window.h>

#include <algorithm>

#include "base/owner_window.h"
#include "base/strings.h"
#include "common/numbers.h"
#include "data/order/aggregates.h"
#include "data/order/filter.h"
#include "data/order/groups.h"
#include "data/order/sort.h"
#include "data/rows/buffer.h"
#include "expr/dependencies.h"
#include "model/nesting.h"
#include "model/owner_context.h"
#include "services/editor.h"
#include "services/enter.h"
#include "services/frame.h"
#include "services/persist.h"
#include "services/rich_text.h"
#include "window/frame/lifetime.h"
#include "window/input/input.h"
#include "window/layout/labels.h"
#include "window/page/preview.h"
#include "window/paint/paint.h"
#include "window/scroll/scroll.h"

namespace {

constexpr int kLongestTimerInterval = 60'000;
constexpr int kNudgePixels = 5;
constexpr int kDialogEditorRows = 2;

// A dialog template cannot pass a handle, so its title names the definition, as "library(object)".
std::shared_ptr<RvInstance> loadByTitle(const char* title) {
    // A template may hold a resource number in place of a text.
    if (IS_INTRESOURCE(title) || *title == '\xFF')
        return nullptr;
    const std::string_view text = title;
    const size_t open = std::min(text.find('('), text.size());
    const std::string_view rest = text.substr(std::min(open + 1, text.size()));
    std::string library{text.substr(0, open)};
    if (library == "rvo")
        library = "kfrvo60.dll";
    else if (library == "typ")
        library = "kfvm60.dll";
    return rvLoadFromLibraries({&library, 1}, rest.substr(0, rest.find(')')), nullptr);
}

bool isDialogEditorHost(HWND window) {
    std::string path(MAX_PATH, '\0');
    const auto module = reinterpret_cast<HMODULE>(GetClassLongA(rvGetOwnerWindow(window), GCL_HMODULE));
    path.resize(GetModuleFileNameA(module, path.data(), MAX_PATH));
    return equalsNoCase(path.substr(path.find_last_of("\\:") + 1), "dlgedit.exe");
}

void takeStyle(RvInstance& view, DWORD style) {
    view.style = style & RVS_DROP_DOWN ? style | RVS_SELECT_CURRENT : style;
    view.modeFlags.set(RvMode::Windows4);
    // A window without a user interface is quiet, and so stays one compiled for a quiet owner.
    view.modeFlags.set(RvMode::Quiet, view.hasStyle(RVS_NO_UI) || rvOwnerIsQuiet(view.ownerContext));
    view.modeFlags.clear(RvMode::VScrollShown);
    if (view.hasStyle(RVS_NESTED | RVS_SELECT_CURRENT))
        view.stateFlags.clear(RvState::MouseSelection);
    if (view.hasStyle(RVS_SELECT_CURRENT) && !view.isNested())
        rvRowIndicator(view) = {RvRowMark::FocusRect};
}

void preparePages(RvInstance& view) {
    if (view.processing == RvProcessing::Label)
        rvNupSetup(view);
    if (view.modeFlags.has(RvMode::HasNestedReports) && !view.findState<RvNestContext>()) {
        view.state<RvNestContext>();
        view.stateFlags.set(RvState::Paged);
    }
    if (view.isPaged())
        rvComputePageMetrics(view);
}

void layOut(RvInstance& view) {
    rvAggrTableChanged(view);
    rvGroupBreaksCompute(view);
    if (view.isNested())
        rvUpdateVisibleRows(view);
    else
        rvRefreshLayout(view);
}

void showFirstCell(RvInstance& view, bool fromTitle) {
    if (view.table().rowCount() > 0) {
        if (!view.hasStyle(RVS_NO_UI))
            rvEditShowAtCurrent(view, 0, 0, true);
        view.stateFlags.set(RvState::RecalcDeferred);
    } else if (fromTitle && isDialogEditorHost(view.window)) {
        for (int row = 0; row < kDialogEditorRows; ++row)
            PostMessageA(view.window, RVM_INSERTROW, 0, 0);
    }
}

void setUp(RvInstance& view, HWND window, const CREATESTRUCTA& creation, bool fromTitle) {
    for (const int bar : {SB_HORZ, SB_VERT})
        SetScrollRange(window, bar, 0, 0, FALSE);
    view.bindWindow(window);
    view.metrics = rvScreenMetrics();
    takeStyle(view, creation.style);
    preparePages(view);
    if (view.hasStyle(RVS_SPLIT_SCROLL))
        rvCreatePaneScrollBars(view);
    rvBuildNameTables(view);
    rvLoadStoredRows(view);
    layOut(view);
    rvStartRefreshTimer(view);
    showFirstCell(view, fromTitle);
    view.stateFlags.clear({RvState::MouseCaptured, RvState::SelectionDrag, RvState::SyntaxModified});
}

HWND createPlainWindow(RvInstance& view, const RvWindowSpec& spec) {
    const DWORD style =
        spec.style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (spec.style & RVS_SPLIT_SCROLL ? WS_HSCROLL : 0);
    const DWORD reading = spec.style & RVS_RIGHT_TO_LEFT ? WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR : 0;
    HWND window = CreateWindowExA(spec.extendedStyle | reading, RV_CLASS_VIEW, spec.title, style, spec.x, spec.y,
                                  spec.width, spec.height, spec.parent, spec.menuOrId, rvModule(), view.handle());

    // Hosts count on the two size events that this gives, once the window is complete.
    if (window && spec.width != CW_USEDEFAULT && spec.width != 0 && spec.height != 0) {
        MoveWindow(window, spec.x, spec.y, saturate<int>(int64_t{spec.width} + kNudgePixels), spec.height, FALSE);
        MoveWindow(window, spec.x, spec.y, spec.width, spec.height, TRUE);
        InvalidateRect(window, nullptr, TRUE);
    }
    return window;
}

}  // namespace

HWND rvOpenWindow(RvInstance& view, const RvWindowSpec& spec) {
    if (view.window || !view.isAlive())
        return nullptr;
    const RvPin pin{view};
    // Nobody else could end an instance that gets its handle here.
    const ScopeExit endIfUnused{[&view, ours = !view.handle()] {
        if (ours && !view.window)
            view.end();
    }};
    view.publish();
    HWND window = view.isRichText() ? rvRichTextCreateWindow(view, spec) : createPlainWindow(view, spec);
    return view.isAlive() ? window : nullptr;
}

bool rvOnCreate(HWND window, const CREATESTRUCTA& creation) noexcept {
    return rvGuarded(false, [&] {
        RvInstance* given = creation.style & RVS_FROM_TITLE
                                ? nullptr
                                : RvInstance::fromHandle(static_cast<RvHandle>(creation.lpCreateParams));
        const std::shared_ptr<RvInstance> view = given ? given->shared_from_this() : loadByTitle(creation.lpszName);
        if (view && !view->window) {
            const RvPin pin{*view};
            setUp(*view, window, creation, !given);
        }
        return true;
    });
}

void rvLoadStoredRows(RvInstance& view) {
    RvTableDesc& table = view.table();
    if (table.diskStorage)
        rvSetStorageMode(view, RvStorageMode::Disk);
    for (std::vector<RvValue>& values : std::exchange(table.inlineRows, {})) {
        values.resize(table.columns.size());
        for (const RvColumnDesc& column : table.columns) {
            if (column.compute || column.type == RvColumnType::Blob)
                values[column.number] = RvNull{};
        }
        rvAppendRow(view, std::span<const RvValue>{values}.subspan(1));
    }
    rvSortRows(view);
    if (table.filter)
        rvApplyFilter(view);
}

void rvStartRefreshTimer(RvInstance& view) {
    if (!view.window || !rvHasDependents(view, RvDependency::Clock))
        return;
    const bool usable = view.timerInterval > 0 && view.timerInterval < kLongestTimerInterval;
    SetTimer(view.window, kRvRefreshTimer, usable ? view.timerInterval : kLongestTimerInterval, nullptr);
}
