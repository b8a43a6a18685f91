// Stand-ins that let a window exist before layout, editors and retrieval do. Each gives way to the real function.
// Stand-ins that let a window exist before editors and retrieval do. Each gives way to the real function.
#include "model/instance.h"
#include "window/edit/editing.h"
#include "window/input/input.h"

// clang-format off
#define WEAK [[gnu::weak]]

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
WEAK bool rvPaintControlColumn(RvPaintContext&, const RvColumn&, int, const RECT&) { return false; }
WEAK bool rvIsQuerySubstitute(const RvInstance&, const RvColumn&, int) { return false; }
WEAK void rvDrawCellFocusFrame(RvPaintContext&) {}
WEAK bool rvIsCellSelected(const RvInstance&, const RvObject&, int) { return false; }
WEAK bool rvIsButtonDown(const RvInstance&, const RvButton&, int) { return false; }
WEAK bool rvIsButtonTracked(const RvInstance&, const RvButton&, int) { return false; }
WEAK void rvDropDownPlace(RvInstance&) {}
WEAK void rvOnSetFocus(RvInstance&, HWND) {}
WEAK void rvKillFocusEdit(RvInstance&, HWND) {}
WEAK void rvOnCancelMode(RvInstance&) {}
WEAK LRESULT rvOnCommand(RvInstance&, HWND, int, int) { return {}; }
WEAK HBRUSH rvOnCtlColor(RvInstance&, UINT, HDC, HWND) { return nullptr; }
WEAK void rvSetCursorShape(RvInstance&, POINT) {}
WEAK LRESULT rvOnMouseMove(RvInstance&, POINT, WPARAM) { return 0; }

// clang-format on
