// The Graph page: the gallery of graph types, the 3-D view with a preview of the working copy, the title, the sort
// orders, the legend's place, overlap, spacing and depth.
#include <kfvm/shell.h>

#include <algorithm>
#include <array>
#include <vector>

#include "base/strings.h"
#include "bgraph/dialogs/graph_dialog_ids.h"
#include "bgraph/dialogs/sheet.h"
#include "bgraph/model/names.h"
#include "bgraph/model/records.h"

namespace {

constexpr int kHelpId = 171;
// Icons, captions and items are all counted by this number: item n shows the icon resource
// IDI_GRAPH_GALLERY + n and the string GraphGallery0 + n, and stands for the type gallery()[n].
// The four must stay in the same order.
constexpr int kGalleryCount = 17;
constexpr int kIconSize = 32;
constexpr int kGalleryColumns = 3;
constexpr int kGalleryRows = 2;
constexpr COLORREF kGalleryBackground = RGB(0xC0, 0xC0, 0xC0);
constexpr int kSpinStep = 5;
constexpr int kAngleLine = 5;
constexpr int kAnglePage = 10;
constexpr int kPerspectivePage = 10;
constexpr int kPerspectiveTop = 100;  // The perspective scroll bar shows 100 - perspective.
constexpr int kGapLimit = 999;
constexpr int kOverlapLimit = 100;
constexpr int kDepthLow = 10;
constexpr int kDepthHigh = 500;
constexpr int kDepthDigits = 3;
constexpr int kAngleLimit = 90;

// The graph type of each gallery item, in the gallery's order: the order in which the types are offered everywhere.
const std::vector<int>& gallery() {
    static const std::vector<int> types = bgrChoices(BgrFamily::GraphType);
    return types;
}

// Empty for a type that the gallery does not offer; the gallery then opens with no item selected.
std::optional<int> galleryItem(int type) {
    const auto found = std::ranges::find(gallery(), type);
    if (found == gallery().end())
        return std::nullopt;
    return static_cast<int>(found - gallery().begin());
}

// Selects by text, so the order of the entries in the list does not matter. Where no entry
// matches, the search yields -1, and CB_SETCURSEL with -1 clears the selection.
void selectName(HWND combo, BgrFamily family, int code) {
    const std::string name = bgrNameOf(family, code).value_or("");
    SendMessageA(combo, CB_SETCURSEL,
                 SendMessageA(combo, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(name.c_str())), 0);
}

// The way back from selectName: the text of the selected entry is turned into its code again.
// Empty when nothing is selected or the text is too long for the buffer.
std::optional<int> selectedCode(HWND combo, BgrFamily family) {
    const auto index = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    if (index < 0)
        return std::nullopt;
    std::array<char, 128> name{};
    // The length leaves out the terminating null, so 127 characters still fit and 128 are refused
    // before CB_GETLBTEXT could write past the array.
    if (SendMessageA(combo, CB_GETLBTEXTLEN, index, 0) >= static_cast<LRESULT>(name.size()))
        return std::nullopt;
    SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(name.data()));
    return bgrCodeOf(family, name.data());
}

// The range has to come first, because SetScrollPos cuts a position to the current range: 300 set
// on a bar that still runs from 0 to 100 would end at 100. Only the second call redraws.
void setScroll(HWND bar, int low, int high, int position) {
    SetScrollRange(bar, SB_CTL, low, high, FALSE);
    SetScrollPos(bar, SB_CTL, position, TRUE);
}

// The controls work on a working copy of the graph, which is reached through change and read. User
// input goes through a setter inside change, the stored value is read back into the controls where
// it may differ, and refresh redraws the preview. The graph being edited is written only in apply.
class DefinitionPage final : public BgrPage {
public:
    using BgrPage::BgrPage;
    ~DefinitionPage() override {
        // The icons are loaded without LR_SHARED, so the page owns them. Entries stay null where
        // loading failed or where initialise returned before fillGallery.
        for (HICON icon : icons_) {
            if (icon)
                DestroyIcon(icon);
        }
    }

    bool initialise() override;
    std::optional<INT_PTR> handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    int validate() override;
    void apply(BgrGraph& edited, const BgrGraph& copy) override {
        bgrGraphCopySettings(edited, copy);
        bgrGraphCopy3D(edited, copy);
        for (const BgrAxisKind kind : {BgrAxisKind::Series, BgrAxisKind::Category, BgrAxisKind::Value})
            bgrGraphCopyAxis(edited, copy, kind);
    }
    // The working copy may have changed while another page was in front, so lists, overlap and
    // enabled states are taken from it again.
    void activate() override { applyEnabling(); }
    int helpId() const override { return kHelpId; }

private:
    void fillGallery(const BgrGraph& graph);
    void applyEnabling();
    void refresh();
    bool command(int id, int code);
    void editLeft(int id);
    void spin(int id, int code);
    void scroll(int id, int code, int thumb);

    std::array<HICON, kGalleryCount> icons_{};
};

bool DefinitionPage::initialise() {
    // Holding the shared pointer for the whole method keeps the graph alive behind the reference
    // taken further down.
    const std::shared_ptr<BgrLiveGraph> live = this->live();
    if (!live)
        return false;
    previewId = IDC_GRAPH_PREVIEW;
    HWND preview = item(IDC_GRAPH_PREVIEW);
    // From here on the preview's messages go to GraphWindowProc, which needs the previous
    // procedure to pass them on and returns 0 as long as it is not stored.
    previewPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(preview, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GraphWindowProc)));
    RECT client{};
    GetClientRect(preview, &client);
    // The copy takes the pixel size of the preview's client area, the same area that
    // GraphWindowProc draws into.
    change([&](BgrGraph& graph) {
        graph.resize(client.right, client.bottom);
        graph.border = TRUE;
        return BGR_OK;
    });
    const BgrGraph& graph = live->graph;
    // The lists must be filled before applyEnabling runs, since it selects their entries by name.
    for (const int id : {IDC_GRAPH_SERIES_SORT, IDC_GRAPH_CATEGORY_SORT})
        bgrFillList(item(id), BgrFamily::SortOrder, bgrChoices(BgrFamily::SortOrder));
    bgrFillList(item(IDC_GRAPH_LEGEND), BgrFamily::LegendPosition, bgrChoices(BgrFamily::LegendPosition));
    SetDlgItemInt(window, IDC_GRAPH_GAP, graph.gap, FALSE);
    setScroll(item(IDC_GRAPH_GAP_SPIN), 0, kGapLimit, graph.gap);
    SetDlgItemInt(window, IDC_GRAPH_OVERLAP, graph.overlap, FALSE);
    setScroll(item(IDC_GRAPH_OVERLAP_SPIN), 0, kOverlapLimit, graph.overlap);
    SetDlgItemTextA(window, IDC_GRAPH_TITLE, graph.title.c_str());
    applyEnabling();
    setScroll(item(IDC_GRAPH_ROTATION), -kAngleLimit, kAngleLimit, graph.rotation);
    setScroll(item(IDC_GRAPH_ELEVATION), -kAngleLimit, kAngleLimit, graph.elevation);
    // The bar runs the opposite way to the value: a perspective of 30 stands at 70, and the
    // positions 1 to 100 stand for 99 down to 0.
    setScroll(item(IDC_GRAPH_PERSPECTIVE), 1, kPerspectiveTop, kPerspectiveTop - graph.perspective);
    SetDlgItemInt(window, IDC_GRAPH_DEPTH, graph.depth, FALSE);
    // Three digits are enough for the highest depth of 500 but still let 999 be typed, so the
    // value itself is tested in editLeft.
    SendDlgItemMessageA(window, IDC_GRAPH_DEPTH, EM_LIMITTEXT, kDepthDigits, 0);
    setScroll(item(IDC_GRAPH_DEPTH_SPIN), kDepthLow, kDepthHigh, graph.depth);
    fillGallery(graph);
    SetFocus(item(IDC_GRAPH_GALLERY));
    return true;
}

void DefinitionPage::fillGallery(const BgrGraph& graph) {
    HWND gallery = item(IDC_GRAPH_GALLERY);
    HIMAGELIST images = vmImageListCreate(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, kGalleryCount, 0);
    // Each item names its image by its own index, so the icons go into the list in gallery order.
    for (int index = 0; index < kGalleryCount; ++index) {
        icons_[index] = static_cast<HICON>(
            LoadImageA(rvModule(), MAKEINTRESOURCEA(IDI_GRAPH_GALLERY + index), IMAGE_ICON, kIconSize, kIconSize, 0));
        vmImageListAddIcon(images, -1, icons_[index]);
    }
    ListView_SetImageList(gallery, images, LVSIL_NORMAL);
    // Whole rows only, so that scrolling to the chosen type never leaves a row cut off.
    RECT client{};
    GetClientRect(gallery, &client);
    // The scroll bar's width is taken off first, so that three columns still fit once the bar
    // appears. With a client area of 320 by 200 and a bar of 17, each cell is 303 / 3 = 101 wide
    // and 200 / 2 = 100 high.
    ListView_SetIconSpacing(gallery, (client.right - GetSystemMetrics(SM_CXVSCROLL)) / kGalleryColumns,
                            client.bottom / kGalleryRows);
    ListView_SetBkColor(gallery, kGalleryBackground);
    ListView_SetTextBkColor(gallery, kGalleryBackground);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    if (SendMessageA(gallery, WM_GETFONT, 0, 0) && font)
        SendMessageA(gallery, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const std::optional<int> selected = galleryItem(graph.type());
    // Inserting an item that is already selected raises LVN_ITEMCHANGED. While this flag is set,
    // handle does not take that for a choice by the user.
    loading = true;
    for (int index = 0; index < kGalleryCount; ++index) {
        // The item only points at this text, so the string has to live until the insert message
        // returns.
        std::string text = rvMessageLoad(static_cast<RvString>(static_cast<unsigned>(RvString::GraphGallery0) + index));
        LVITEMA entry{};
        entry.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
        entry.iItem = index;
        entry.pszText = text.data();
        entry.iImage = index;
        entry.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        entry.state = selected == index ? LVIS_SELECTED | LVIS_FOCUSED : 0;
        SendMessageA(gallery, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&entry));
    }
    loading = false;
    if (selected)
        ListView_EnsureVisible(gallery, *selected, FALSE);
}

// Runs at the start, on activation and after a change of type. Besides enabling controls it shows
// the sort orders, legend place and overlap as the graph now holds them, and tells the sheet which
// other pages apply.
void DefinitionPage::applyEnabling() {
    const std::shared_ptr<BgrLiveGraph> live = this->live();
    if (!live)
        return;
    const BgrGraph& graph = live->graph;
    selectName(item(IDC_GRAPH_SERIES_SORT), BgrFamily::SortOrder, graph.data.seriesSort());
    selectName(item(IDC_GRAPH_CATEGORY_SORT), BgrFamily::SortOrder, graph.data.categorySort());
    selectName(item(IDC_GRAPH_LEGEND), BgrFamily::LegendPosition, graph.legend);
    SetDlgItemInt(window, IDC_GRAPH_OVERLAP, graph.overlap, FALSE);
    // A pie can have a legend even with one series; any other graph needs two. A column graph with
    // a single series therefore has the list and its label disabled.
    const bool legend = graph.isPie() || graph.data.seriesCount() >= 2;
    enable(IDC_GRAPH_LEGEND, legend);
    enable(IDC_GRAPH_LEGEND_LABEL, legend);
    const int type = graph.type();
    // Both tests rely on the numeric order of the type codes: a type whose code falls inside
    // either range gets the gap controls without being named here.
    const bool gap = (type >= BGR_TYPE_BAR && type <= BGR_TYPE_SOLID_STACKED_COLUMN) ||
                     (type >= BGR_TYPE_PIE_3D && type <= BGR_TYPE_LINE_3D);
    enable(IDC_GRAPH_GAP, gap);
    enable(IDC_GRAPH_GAP_SPIN, gap);
    // validate reads the overlap under the same condition, so the two must be changed together.
    const bool overlap = type == BGR_TYPE_BAR || type == BGR_TYPE_COLUMN;
    enable(IDC_GRAPH_OVERLAP, overlap);
    enable(IDC_GRAPH_OVERLAP_SPIN, overlap);
    const bool threeD = graph.is3D != FALSE;
    for (const int id :
         {IDC_GRAPH_ROTATION, IDC_GRAPH_ELEVATION, IDC_GRAPH_PERSPECTIVE, IDC_GRAPH_DEPTH, IDC_GRAPH_DEPTH_SPIN})
        enable(id, threeD);
    HWND sheetWindow = GetParent(window);
    SendMessageA(sheetWindow, VM_SHEET_GROUP, 0, reinterpret_cast<LPARAM>(window));
    // Page numbers shift by one with allowsDataTypeChange: the three messages below go to pages 5,
    // 6 and 7 when it is set, otherwise to 4, 5 and 6. A pie turns all three off, and the first
    // also needs a 3-D graph.
    const int base = graph.allowsDataTypeChange ? 4 : 3;
    const auto tell = [&](int page, bool on) {
        SendMessageA(sheetWindow, on ? VM_SHEET_ENABLE_PAGE : VM_SHEET_DISABLE_PAGE, page, 0);
    };
    tell(base + 1, threeD && !graph.isPie());
    tell(base + 2, !graph.isPie());
    tell(base + 3, !graph.isPie());
}

// Called after a change has been stored. UpdateWindow paints at once instead of waiting for the
// queue, the page before its preview, and the background is not erased first.
void DefinitionPage::refresh() {
    HWND preview = item(IDC_GRAPH_PREVIEW);
    InvalidateRect(preview, nullptr, FALSE);
    UpdateWindow(window);
    UpdateWindow(preview);
    changed();
}

// Handles an edit field that loses the focus. The modify flag tells typed text from a mere pass
// through the field with the Tab key, which must not change or redraw anything.
void DefinitionPage::editLeft(int id) {
    HWND edit = item(id);
    if (!SendMessageA(edit, EM_GETMODIFY, 0, 0))
        return;
    if (id == IDC_GRAPH_TITLE) {
        const std::string title = bgrControlText(edit);
        change([&](BgrGraph& graph) { return bgrStore(graph.title, title); });
        SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
        refresh();
        return;
    }
    // The depth keeps its modify flag until its value is accepted, so leaving the field again
    // tests the same text again. The other numbers are tested once per edit here, and validate
    // reads them once more.
    if (id != IDC_GRAPH_DEPTH)
        SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
    const std::optional<unsigned> number = bgrUnsignedText(window, id);
    // The cap comes before the cast, since 4000000000 would turn negative as an int. 100000 still
    // lies far above the ranges of this page, so the setter sees a number that is too large.
    const int value = number ? static_cast<int>(std::min(*number, 100000U)) : 0;
    // Stays a failure when the field holds no number, which leads to the same report as a value
    // that the setter refuses.
    int result = BGR_FAILED;
    int spinId = 0;
    int shown = 0;
    if (number) {
        result = change([&](BgrGraph& graph) {
            switch (id) {
            case IDC_GRAPH_OVERLAP: spinId = IDC_GRAPH_OVERLAP_SPIN; return graph.setOverlap(value);
            case IDC_GRAPH_GAP: spinId = IDC_GRAPH_GAP_SPIN; return graph.setGap(value);
            default: spinId = IDC_GRAPH_DEPTH_SPIN; return graph.setDepth(value);
            }
        });
        // The spin bar gets what the graph stored, which need not be the number typed.
        read([&](const BgrGraph& graph) {
            shown = id == IDC_GRAPH_OVERLAP ? graph.overlap : id == IDC_GRAPH_GAP ? graph.gap : graph.depth;
            return BGR_OK;
        });
    }
    // For the overlap any result that is not negative will do; gap and depth must return exactly
    // BGR_OK.
    const bool accepted = id == IDC_GRAPH_OVERLAP ? result >= 0 : result == BGR_OK;
    if (!accepted) {
        reportInvalid(id);
        return;
    }
    if (id == IDC_GRAPH_DEPTH)
        SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
    SetScrollPos(item(spinId), SB_CTL, shown, TRUE);
    refresh();
}

// A scroll bar serves as the spin control, and only its two arrows count. Up raises the value: a
// gap of 50 becomes 55. The step starts from the value in the graph, not from the text in the
// field.
void DefinitionPage::spin(int id, int code) {
    if (code != SB_LINEUP && code != SB_LINEDOWN)
        return;
    const int step = code == SB_LINEUP ? kSpinStep : -kSpinStep;
    const int editId = id == IDC_GRAPH_OVERLAP_SPIN ? IDC_GRAPH_OVERLAP
                       : id == IDC_GRAPH_GAP_SPIN   ? IDC_GRAPH_GAP
                                                    : IDC_GRAPH_DEPTH;
    int shown = 0;
    const int result = change([&](BgrGraph& graph) {
        switch (editId) {
        case IDC_GRAPH_OVERLAP: return graph.setOverlap(graph.overlap + step);
        case IDC_GRAPH_GAP: return graph.setGap(graph.gap + step);
        default: return graph.setDepth(graph.depth + step);
        }
    });
    // On a refusal the field and the bar keep what they showed, and nothing is redrawn.
    if (result < 0)
        return;
    read([&](const BgrGraph& graph) {
        shown = editId == IDC_GRAPH_OVERLAP ? graph.overlap : editId == IDC_GRAPH_GAP ? graph.gap : graph.depth;
        return BGR_OK;
    });
    SetDlgItemInt(window, editId, shown, FALSE);
    // The number was written by the page and is already stored, so editLeft must not take it for
    // typed text.
    SendDlgItemMessageA(window, editId, EM_SETMODIFY, FALSE, 0);
    SetScrollPos(item(id), SB_CTL, shown, TRUE);
    refresh();
}

// Moves an angle or the perspective by a step or to the place where the thumb was dropped.
// Perspective steps have the opposite sign because its bar is mirrored: from 30, page down gives
// 20 and the bar moves from 70 to 80.
void DefinitionPage::scroll(int id, int code, int thumb) {
    const bool perspective = id == IDC_GRAPH_PERSPECTIVE;
    int step = 0;
    switch (code) {
    case SB_LINEUP: step = perspective ? 1 : -kAngleLine; break;
    case SB_LINEDOWN: step = perspective ? -1 : kAngleLine; break;
    case SB_PAGEUP: step = perspective ? kPerspectivePage : -kAnglePage; break;
    case SB_PAGEDOWN: step = perspective ? -kPerspectivePage : kAnglePage; break;
    // The position is taken only when the thumb is released; the tracking codes sent while it is
    // dragged fall to the default and do not redraw the graph.
    case SB_THUMBPOSITION: break;
    default: return;
    }
    int shown = 0;
    const int result = change([&](BgrGraph& graph) {
        // A dropped thumb gives the new angle itself, while the other codes add their step to the
        // present one. The perspective needs its own conversion: a thumb at 65 means 100 - 65 =
        // 35.
        const auto target = [&](int now) { return code == SB_THUMBPOSITION ? thumb : now + step; };
        switch (id) {
        case IDC_GRAPH_ROTATION: return graph.setRotation(target(graph.rotation));
        case IDC_GRAPH_ELEVATION: return graph.setElevation(target(graph.elevation));
        default:
            return graph.setPerspective(code == SB_THUMBPOSITION ? kPerspectiveTop - thumb : graph.perspective + step);
        }
    });
    if (result < 0)
        return;
    read([&](const BgrGraph& graph) {
        shown = id == IDC_GRAPH_ROTATION    ? graph.rotation
                : id == IDC_GRAPH_ELEVATION ? graph.elevation
                                            : kPerspectiveTop - graph.perspective;
        return BGR_OK;
    });
    // A scroll bar control does not keep its new position by itself; without this call the thumb
    // would jump back.
    SetScrollPos(item(id), SB_CTL, shown, TRUE);
    refresh();
}

// True means that the control belongs to this page, even if the notification needs no action; for
// other controls handle leaves the message to its caller.
bool DefinitionPage::command(int id, int code) {
    switch (id) {
    case IDC_GRAPH_TITLE:
    case IDC_GRAPH_OVERLAP:
    case IDC_GRAPH_GAP:
    case IDC_GRAPH_DEPTH:
        if (code == EN_KILLFOCUS)
            editLeft(id);
        return true;
    case IDC_GRAPH_SERIES_SORT:
    case IDC_GRAPH_CATEGORY_SORT: {
        if (code != CBN_SELCHANGE)
            return true;
        const int order = selectedCode(item(id), BgrFamily::SortOrder).value_or(99);
        const int result = change([&](BgrGraph& graph) {
            return id == IDC_GRAPH_SERIES_SORT ? graph.setSeriesSort(order) : graph.setCategorySort(order);
        });
        if (result >= 0)
            refresh();
        return true;
    }
    case IDC_GRAPH_LEGEND: {
        if (code != CBN_SELCHANGE)
            return true;
        // Without a readable selection the graph keeps its legend place and nothing is redrawn.
        if (const std::optional<int> position = selectedCode(item(id), BgrFamily::LegendPosition)) {
            change([&](BgrGraph& graph) { return bgrStore(graph.legend, *position); });
            refresh();
        }
        return true;
    }
    default: return false;
    }
}

std::optional<INT_PTR> DefinitionPage::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
        if (command(LOWORD(wParam), HIWORD(wParam)))
            return TRUE;
        return std::nullopt;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        // The thumb position arrives as 16 bits and must be widened with its sign: a rotation of
        // -45 comes as 65491, and the cast to short makes it -45 again.
        if (id == IDC_GRAPH_OVERLAP_SPIN || id == IDC_GRAPH_GAP_SPIN || id == IDC_GRAPH_DEPTH_SPIN)
            spin(id, LOWORD(wParam));
        else if (id == IDC_GRAPH_ROTATION || id == IDC_GRAPH_ELEVATION || id == IDC_GRAPH_PERSPECTIVE)
            scroll(id, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return TRUE;
    }
    case WM_NOTIFY: {
        // Every notification starts with an NMHDR, so its id and code can be read through this
        // type. The remaining fields mean something only once both have matched the gallery's
        // LVN_ITEMCHANGED.
        const auto* header = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (header->hdr.idFrom != IDC_GRAPH_GALLERY || header->hdr.code != LVN_ITEMCHANGED || loading)
            return std::nullopt;
        // A new choice also reports the item that loses its selection. Only the one that gains it
        // counts, and the index is checked before it is used on gallery().
        if (!(header->uNewState & LVIS_SELECTED) || header->iItem < 0 ||
            header->iItem >= static_cast<int>(gallery().size()))
            return TRUE;
        const int type = gallery()[header->iItem];
        const int current = read([](const BgrGraph& graph) { return graph.type(); });
        // Choosing the current type again does nothing. Otherwise the type is stored first,
        // because applyEnabling derives the enabled controls and pages from it.
        if (type != current) {
            change([&](BgrGraph& graph) { return graph.setType(type); });
            applyEnabling();
            refresh();
        }
        return TRUE;
    }
    default: return std::nullopt;
    }
}

// Returns the id of the first control whose value is refused, or 0. The fields are read again
// because one that still has the focus, as when Enter presses the default button, has not been
// through editLeft. Values accepted before a refusal stay in the working copy.
int DefinitionPage::validate() {
    const std::optional<int> seriesOrder = selectedCode(item(IDC_GRAPH_SERIES_SORT), BgrFamily::SortOrder);
    // The test for an empty selection has to stand first, as the lambda dereferences the value.
    if (!seriesOrder || change([&](BgrGraph& graph) { return graph.setSeriesSort(*seriesOrder); }) < 0)
        return IDC_GRAPH_SERIES_SORT;
    const std::optional<int> categoryOrder = selectedCode(item(IDC_GRAPH_CATEGORY_SORT), BgrFamily::SortOrder);
    if (!categoryOrder || change([&](BgrGraph& graph) { return graph.setCategorySort(*categoryOrder); }) < 0)
        return IDC_GRAPH_CATEGORY_SORT;
    const std::optional<int> legend = selectedCode(item(IDC_GRAPH_LEGEND), BgrFamily::LegendPosition);
    if (!legend || change([&](BgrGraph& graph) { return bgrStore(graph.legend, *legend); }) < 0)
        return IDC_GRAPH_LEGEND;
    const std::optional<unsigned> gap = bgrUnsignedText(window, IDC_GRAPH_GAP);
    if (!gap || change([&](BgrGraph& graph) { return graph.setGap(static_cast<int>(std::min(*gap, 100000U))); }) < 0)
        return IDC_GRAPH_GAP;
    const int type = read([](const BgrGraph& graph) { return graph.type(); });
    // For other types the overlap field is disabled, so its text must not hold up the sheet.
    if (type == BGR_TYPE_BAR || type == BGR_TYPE_COLUMN) {
        const std::optional<unsigned> overlap = bgrUnsignedText(window, IDC_GRAPH_OVERLAP);
        if (!overlap || change([&](BgrGraph& graph) {
                            return graph.setOverlap(static_cast<int>(std::min(*overlap, 100000U)));
                        }) < 0)
            return IDC_GRAPH_OVERLAP;
    }
    const std::string title = bgrControlText(item(IDC_GRAPH_TITLE));
    if (change([&](BgrGraph& graph) { return bgrStore(graph.title, title); }) < 0)
        return IDC_GRAPH_TITLE;
    return 0;
}

}  // namespace

std::unique_ptr<BgrPage> bgrMakeDefinitionPage(HWND page, const BgrPageContext& context) {
    return std::make_unique<DefinitionPage>(page, context);
}

INT_PTR RV_API KFBGraphDefDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return bgrPageProcedure(page, message, wParam, lParam, bgrMakeDefinitionPage);
}

// Stands in for the preview control's own window procedure, which initialise replaced. The page is
// found through the parent window; without a page, a stored previous procedure or a live graph the
// message ends here with 0.
LRESULT RV_API GraphWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    BgrPage* page = bgrPageOf(GetParent(window));
    if (!page || !page->previewPrevious)
        return 0;
    if (!page->live())
        return 0;
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        // BeginPaint clears the update region, so when the same WM_PAINT is passed on below, the
        // control's own painting has nothing left to cover and the graph stays visible.
        if (HDC dc = BeginPaint(window, &paint)) {
            RECT client{};
            GetClientRect(window, &client);
            BGR_ShowGraph(page->copy, dc, 0, 0, client.right, client.bottom);
            EndPaint(window, &paint);
        }
    }
    return CallWindowProcA(page->previewPrevious, window, message, wParam, lParam);
}
