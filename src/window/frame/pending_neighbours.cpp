// Stand-ins that let a window exist before layout, editors and retrieval do. Each gives way to the real function.
#include "data/query/query_mode.h"
#include "data/sql/retrieve.h"
#include "model/instance.h"
#include "window/edit/editing.h"
#include "window/input/input.h"
#include "window/layout/labels.h"
#include "window/layout/viewport.h"
#include "window/page/preview.h"
#include "window/paint/context.h"
#include "window/paint/paint.h"

// clang-format off
#define WEAK [[gnu::weak]]
WEAK void rvRecalcLayout(RvInstance&) {}
WEAK void rvPlaceBands(RvInstance&, int, int) {}
WEAK void rvPlaceBands(RvInstance&) {}
WEAK void rvUpdateVisibleRows(RvInstance&) {}
WEAK void rvAdjustScrollBars(RvInstance&) {}
WEAK void rvRefreshLayout(RvInstance&) {}
WEAK RvRowPlace rvRowPlace(RvInstance&, int) { return {}; }
WEAK int rvDetailAreaHeight(const RvInstance&) { return 0; }
WEAK bool rvRowsFillWindow(RvInstance&) { return false; }
WEAK void rvBuildNameTables(RvInstance& view) { view.rebuildNames(); }
WEAK void rvGridBuildColumns(RvInstance&) {}
WEAK RvScrollPosition rvScrollPosition(const RvInstance&) { return {}; }
WEAK void rvSetScrollPosition(RvInstance&, const RvScrollPosition&) {}
WEAK void rvScrollToY(RvInstance&, int) {}
WEAK void rvInvalidate(const RvInstance&, const RECT*) {}
WEAK void rvInvalidateRow(RvInstance&, int) {}
WEAK void rvInvalidateBelowLastRow(RvInstance&) {}
WEAK void rvRedrawObjectInRow(RvInstance&, RvObject&, int, bool) {}
WEAK std::optional<RECT> rvGetRowRect(RvInstance&, int) { return {}; }
WEAK std::optional<RECT> rvGetCellRect(RvInstance&, int, const RvObject&, bool) { return {}; }
WEAK RvViewport& rvViewport(const RvInstance& view) { return view.state<RvViewport>(); }
WEAK RvRowIndicator& rvRowIndicator(const RvInstance& view) { return view.state<RvRowIndicator>(); }
WEAK bool rvRowsVary(const RvInstance&) { return false; }
WEAK void rvNupSetup(RvInstance&) {}
WEAK void rvComputePageMetrics(RvInstance&) {}
WEAK void rvFreeGdiCache(const RvInstance&) {}
WEAK bool rvRealizePicturePalettes(RvInstance&, bool) { return false; }
WEAK void rvPaint(RvInstance& view) { ValidateRect(view.window, nullptr); }

WEAK void rvEditCreate(RvInstance&, RvColumn&) {}
WEAK void rvEditDropUnused(RvInstance&) {}
WEAK HWND rvEditWindow(const RvInstance&) { return nullptr; }
WEAK RvInstance* rvDropDownChild(const RvColumn&) { return nullptr; }
WEAK void rvEditValuesChanged(RvInstance&, const RvColumn&) {}
WEAK void rvEditReconfigure(RvInstance&, const RvColumn&) {}
WEAK void rvEditSetText(RvInstance&, std::optional<std::string_view>) {}
WEAK std::optional<std::string> rvEditGetText(RvInstance&) { return {}; }
WEAK void rvEditReposition(RvInstance&) {}
WEAK void rvEditQueryModeChanged(RvInstance&) {}
WEAK void rvEditShowAtCurrent(RvInstance& view, int row, int, bool) { view.table().currentRow = row; }
WEAK void rvSetCurrentCell(RvInstance& view, int row, int) { view.table().currentRow = row; }
WEAK void rvInvalidateCellFrame(RvInstance&, int, int) {}
WEAK bool rvNavigate(RvInstance&, RvMove, int) { return true; }
WEAK int rvNavigateByMessage(RvInstance&, UINT, int) { return 0; }
WEAK void rvSelectClear(RvInstance&) {}
WEAK void rvEditDestroyAll(RvInstance&) {}
WEAK void rvEditPlace(RvInstance&, bool) {}
WEAK void rvEditForgetPlace(RvInstance&) {}
WEAK void rvHideEdit(RvInstance&) {}
WEAK void rvDropDownPlace(RvInstance&) {}
WEAK void rvOnSetFocus(RvInstance&, HWND) {}
WEAK void rvKillFocusEdit(RvInstance&, HWND) {}
WEAK void rvOnCancelMode(RvInstance&) {}
WEAK void rvSetCursorShape(RvInstance&, POINT) {}
WEAK LRESULT rvOnMouseMove(RvInstance&, POINT, WPARAM) { return 0; }

WEAK void rvRetrieveClose(RvInstance&) {}
WEAK bool rvRetrieveMore(RvInstance&, bool) { return false; }
WEAK bool rvRetrieveIsOpen(const RvInstance&) { return false; }
WEAK bool rvRowsArePending(const RvInstance&) { return false; }
WEAK bool rvIsFetching(const RvInstance&) { return false; }
WEAK RvDataRowsScope::RvDataRowsScope(RvInstance& view) : view_{view}, left_{}, editWasPending_{} {}
WEAK RvDataRowsScope::~RvDataRowsScope() {}
WEAK RvRowStore& rvDataRows(const RvInstance& view) { return *view.table().rows; }
WEAK RvRowStore* rvCriteriaRows(const RvInstance&) { return nullptr; }
WEAK void rvQueryCriteriaFree(RvInstance&) {}
// clang-format on
