// The three flag words of an instance. Images store them, so the bits keep their values.
#pragma once

#include <cstdint>

enum class RvState : uint32_t {
    QuerySwitching = 0x1,  // Rows are being swapped for query mode: only a callback gets events, sharers wait.
    QueryMode = 0x2,
    PreviewRulers = 0x4,
    PreviewFitsWindow = 0x8,
    ReadOnly = 0x10,
    ShowDefinition = 0x20,
    HasAttributeExpressions = 0x80,
    MouseSelection = 0x100,
    LayoutDeferred = 0x200,
    RecalcDeferred = 0x400,
    RedrawOff = 0x800,
    Paged = 0x1000,  // Print preview, and always the label style.
    SyntaxModified = 0x2000,
    HasGraphs = 0x4000,
    SelectionDrag = 0x8000,
    CurrentInRightPane = 0x10000,
    TracksMouse = 0x20000,  // Something has a pointer of its own, or can be moved or sized.
    AltKeyConsumed = 0x40000,
    SettingEditText = 0x80000,
    DropDownOpen = 0x400000,
    HasFocus = 0x1000000,
    MouseCaptured = 0x2000000,
    Printing = 0x4000000,
    EditPending = 0x8000000,  // The editor holds text that has not been accepted.
    EditorHidden = 0x10000000,
    SplitDrag = 0x20000000,
    Minimized = 0x40000000,
    SmallArea = 0x80000000,  // The detail area is smaller than one row.
};

enum class RvMode : uint32_t {
    LeftButtonDown = 0x1,
    ThumbTracking = 0x2,
    InRowFocusEvent = 0x10,
    Windows4 = 0x20,
    Quiet = 0x80,  // No user interface may be shown.
    OleActive = 0x200,
    HasOle = 0x400,
    InItemChanged = 0x800,
    PageOverflow = 0x1000,
    WidthPending = 0x2000,
    CrosstabFilling = 0x8000,
    GridColumnMove = 0x20000,
    MetafileOutput = 0x40000,
    PrintCollate = 0x80000,
    MarginDrag = 0x200000,
    RowResizeLinePending = 0x400000,
    RowHeights = 0x800000,  // Rows carry their own heights.
    Nested = 0x1000000,
    HasNestedReports = 0x2000000,
    HScrollShown = 0x8000000,
    PrintPrompt = 0x10000000,
    QuerySortByName = 0x20000000,
    QuerySort = 0x40000000,
    VScrollShown = 0x80000000,
};

enum class RvAux : uint32_t {
    AdjustingScrollBars = 0x4000000,
    ButtonPressed = 0x8000000,
    IgnoreMouseMoves = 0x20000000,
    PreviewButtons = 0x40000000,
    PrintButtons = 0x80000000,
};
