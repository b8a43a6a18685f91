// The axis pages: one axis of the working copy, its label, scale, divisions and ticks.
#include <fmt/format.h>

#include <kfvm/graph_lists.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/strings.h"
#include "bgraph/dialogs/graph_dialog_ids.h"
#include "bgraph/dialogs/sheet.h"
#include "bgraph/model/names.h"
#include "bgraph/model/records.h"

namespace {

constexpr int kHelpId = 174;

// The line-style lists and the setting that each shows.
constexpr std::pair<int, int BgrAxis::*> kLineLists[] = {
    {IDC_AXIS_MAJOR_GRID, &BgrAxis::majorGridLine},
    {IDC_AXIS_DROP_LINES, &BgrAxis::dropLines},
    {IDC_AXIS_MINOR_GRID, &BgrAxis::minorGridLine},
    {IDC_AXIS_PRIMARY, &BgrAxis::primaryLine},
    {IDC_AXIS_SECONDARY, &BgrAxis::secondaryLine},
    {IDC_AXIS_ORIGIN, &BgrAxis::originLine},
    {IDC_AXIS_FRAME, &BgrAxis::frame},
};
// The last style that has an item in the lists. lineItem and lineStyle both depend on it.
constexpr int kLastDrawnStyle = BGR_LINE_DASH_DOT_DOT;
// The most divisions, or the most categories between two labels, that an axis takes.
constexpr unsigned kMostCount = 0x7FFF;

// The setting of a division or label count field.
int& countSetting(BgrAxis& axis, int id) {
    // Any id other than the two division counts ends at labelEveryN, so call this only for the
    // three count fields.
    return id == IDC_AXIS_MAJOR_COUNT   ? axis.majorDivisions
           : id == IDC_AXIS_MINOR_COUNT ? axis.minorDivisions
                                        : axis.labelEveryN;
}

// Item 0 means no line, so each style sits one higher than its own number: style 0 is item 1. A
// style outside the drawn range is shown as no line.
int lineItem(int style) {
    return style >= BGR_LINE_SOLID && style <= kLastDrawnStyle ? style + 1 : 0;
}

// The reverse of lineItem: data 1 gives style 0. Data 0, data past the last style and the -1 of a
// list without a selection all give BGR_LINE_NONE.
int lineStyle(LRESULT data) {
    return data >= 1 && data <= kLastDrawnStyle + 1 ? static_cast<int>(data) - 1 : BGR_LINE_NONE;
}

// Lists hold only the choices that suit the axis, so an item's index is not its code and the name
// is searched instead. A name that the list lacks gives -1, which clears the selection;
// loadRoundTo relies on this.
void selectName(HWND combo, BgrFamily family, int code) {
    const std::string name = bgrNameOf(family, code).value_or("");
    SendMessageA(combo, CB_SETCURSEL,
                 SendMessageA(combo, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(name.c_str())), 0);
}

// Room for the longest name of a list, with its terminator.
constexpr int kNameRoom = 128;

std::optional<int> selectedCode(HWND combo, BgrFamily family) {
    const auto index = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    // The length excludes the terminator, so 127 characters still fit the buffer and 128 are
    // refused. A negative index means that nothing is selected.
    if (index < 0 || SendMessageA(combo, CB_GETLBTEXTLEN, index, 0) >= kNameRoom)
        return std::nullopt;
    std::array<char, kNameRoom> name{};
    SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(name.data()));
    // The way back goes through the name as well, so the items must carry the very names that
    // bgrCodeOf knows for this family.
    return bgrCodeOf(family, name.data());
}

// The control handlers write to the working copy as soon as a control reports a change. validate
// then stores the fields once more and checks them, and apply copies just this axis into the
// edited graph. The graph is looked up afresh in each method, since it may have been closed in the
// meantime.
class AxisPage final : public BgrPage {
public:
    // Selectors count from 1 and axis kinds from 0, so selector 1 is kind 0. The cast is unchecked
    // here; initialise rejects a kind that is no axis.
    AxisPage(HWND page, const BgrPageContext& context)
        : BgrPage{page, context}, kind_{static_cast<BgrAxisKind>(context.selector - 1)} {}

    bool initialise() override;
    std::optional<INT_PTR> handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    int validate() override;
    void apply(BgrGraph& edited, const BgrGraph& copy) override { bgrGraphCopyAxis(edited, copy, kind_); }
    // Which controls are usable depends on settings of the whole graph, such as its type, 3D and
    // stacking. These can have changed since the page was last shown.
    void activate() override { applyEnabling(); }
    int helpId() const override { return kHelpId; }

private:
    template <class Body>
    int changeAxis(Body&& body) {
        // The axis is fetched inside the change, so the body always works on the current model.
        // Its negative result comes back as a refusal.
        return change([&](BgrGraph& graph) { return body(graph.axis(kind_)); });
    }
    // Only an axis that measures has bounds and rounding. The category axis does so in a scatter
    // graph alone, where each item has its own x.
    bool numeric(const BgrGraph& graph) const {
        return kind_ == BgrAxisKind::Value || (kind_ == BgrAxisKind::Category && graph.isScatter());
    }
    void showBounds(const BgrAxis& axis);
    // The units that suit the axis' data type, and its bounds.
    void loadRoundTo();
    void applyEnabling();
    // What each kind of control does when it is changed.
    void editLabel(int id);
    void toggle(int id);
    void pickDataType(int id);
    void pickRoundToUnit(int id);
    void editRoundTo(int id);
    void pickScaleOrTick(int id);
    void editBoundOrCount(int id);
    bool pickLine(int id);
    std::optional<INT_PTR> command(int id, int code);

    BgrAxisKind kind_;
    std::string savedMinimum_;
    std::string savedMaximum_;
};

// A bound that the axis does not have shows as an empty field.
void AxisPage::showBounds(const BgrAxis& axis) {
    SetDlgItemTextA(window, IDC_AXIS_MAXIMUM, axis.maximumText().value_or("").c_str());
    SetDlgItemTextA(window, IDC_AXIS_MINIMUM, axis.minimumText().value_or("").c_str());
}

void AxisPage::loadRoundTo() {
    // The shared pointer keeps the graph in memory while the messages below are sent. Without it,
    // a close during one of them would leave the axis reference dangling.
    const std::shared_ptr<BgrLiveGraph> live = this->live();
    if (!live)
        return;
    const BgrAxis& axis = live->graph.axis(kind_);
    HWND units = item(IDC_AXIS_ROUND_TO_UNIT);
    // The list is filled anew because the units on offer follow from the data type. It must be
    // done before a unit is selected.
    bgrFillList(units, BgrFamily::RoundToUnit, bgrRoundToUnitChoices(axis.dataType));
    // A category axis that only names positions has no bounds and no rounding, so both fields are
    // blanked and the unit list is disabled.
    if (kind_ == BgrAxisKind::Category && !live->graph.isScatter()) {
        SetDlgItemTextA(window, IDC_AXIS_MINIMUM, "");
        SetDlgItemTextA(window, IDC_AXIS_MAXIMUM, "");
        enable(IDC_AXIS_ROUND_TO_UNIT, false);
        return;
    }
    showBounds(axis);
    // Only the calendar's units offer a choice.
    enable(IDC_AXIS_ROUND_TO_UNIT, bgrIsTemporal(axis.dataType));
    selectName(units, BgrFamily::RoundToUnit, axis.roundToUnit);
    // Nothing is selected when the axis still has a unit of its former data type. The first item
    // is then chosen and also written to the model, so that list and model agree.
    if (SendMessageA(units, CB_GETCURSEL, 0, 0) < 0) {
        // The unit that the list offers for the axis' type is the one it has.
        SendMessageA(units, CB_SETCURSEL, 0, 0);
        if (const std::optional<int> unit = selectedCode(units, BgrFamily::RoundToUnit))
            changeAxis([&](BgrAxis& changed) { return changed.setRoundToUnit(*unit); });
    }
}

// The whole text as a number, if it is one.
std::optional<double> numberText(const std::string& text) {
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // The conversion must use up the whole text: "12abc" stops after 12 and is refused. "1e999"
    // overflows to infinity and is refused as well, and so are "nan" and an empty text. Leading
    // blanks are skipped by strtod, but trailing ones are not.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

bool AxisPage::initialise() {
    const std::shared_ptr<BgrLiveGraph> live = this->live();
    // The kind comes from an unchecked selector, so it is tested before it is used to fetch an
    // axis.
    if (!live || !bgrIsAxis(static_cast<int>(kind_)))
        return false;
    // Filling the label field can send EN_UPDATE back to this page. The flag keeps editLabel from
    // taking that for typing.
    loading = true;
    const BgrGraph& graph = live->graph;
    const BgrAxis& axis = graph.axis(kind_);
    SetDlgItemTextA(window, IDC_AXIS_LABEL, axis.label.c_str());
    // Texts are offered as a data type only for axes that name things: series, and categories
    // outside a scatter graph.
    const bool withString = kind_ == BgrAxisKind::Series || (kind_ == BgrAxisKind::Category && !graph.isScatter());
    bgrFillList(item(IDC_AXIS_DATA_TYPE), BgrFamily::DataType, bgrDataTypeChoices(withString));
    selectName(item(IDC_AXIS_DATA_TYPE), BgrFamily::DataType, static_cast<int>(axis.dataType));
    loadRoundTo();
    bgrFillList(item(IDC_AXIS_SCALE_TYPE), BgrFamily::ScaleType, bgrScaleTypeChoices(graph));
    selectName(item(IDC_AXIS_SCALE_TYPE), BgrFamily::ScaleType, axis.scaleType);
    // Both tick lists offer the same choices and differ only in the setting selected.
    for (const auto& [id, tick] :
         {std::pair{IDC_AXIS_MAJOR_TICKS, axis.majorTick}, {IDC_AXIS_MINOR_TICKS, axis.minorTick}}) {
        bgrFillList(item(id), BgrFamily::TickType, bgrChoices(BgrFamily::TickType));
        selectName(item(id), BgrFamily::TickType, tick);
    }
    // lineItem gives the item for a stored style, and pickLine uses lineStyle to get back from the
    // item to the style.
    for (const auto& [id, setting] : kLineLists)
        vmGraphDlgControl(item(id), lineItem(axis.*setting), 1, 0);
    // The plain format gives the shortest text that reads back as the same number, so validating
    // an untouched field does not alter the amount.
    SetDlgItemTextA(window, IDC_AXIS_ROUND_TO, fmt::format("{}", axis.roundTo).c_str());
    SetDlgItemInt(window, IDC_AXIS_MAJOR_COUNT, axis.majorDivisions, FALSE);
    SetDlgItemInt(window, IDC_AXIS_MINOR_COUNT, axis.minorDivisions, FALSE);
    SetDlgItemInt(window, IDC_AXIS_LABEL_EVERY, axis.labelEveryN, FALSE);
    CheckDlgButton(window, IDC_AXIS_AUTOSCALE, axis.autoScale ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, IDC_AXIS_SHADE_BACK, axis.shadeBackEdge ? BST_CHECKED : BST_UNCHECKED);
    loading = false;
    // Comes last because it reads and may blank the bounds that loadRoundTo has just shown.
    applyEnabling();
    return true;
}

void AxisPage::applyEnabling() {
    const std::shared_ptr<BgrLiveGraph> live = this->live();
    if (!live)
        return;
    const BgrGraph& graph = live->graph;
    const BgrAxis& axis = graph.axis(kind_);
    // A pie has no axes, and the series axis exists only in 3D. The page is then disabled as a
    // whole.
    const bool usable = !graph.isPie() && (graph.is3D || kind_ != BgrAxisKind::Series);
    // This sets every child window at once, so it must come before the single controls are
    // treated; run later, it would undo them.
    EnumChildWindows(window, BGR_EnableChildWindowProc, usable);
    if (!usable)
        return;
    // All four start disabled, and the branches below enable only those that fit the scaling. An
    // axis that is not numeric keeps them all off.
    for (const int id : {IDC_AXIS_ROUND_TO, IDC_AXIS_ROUND_TO_UNIT, IDC_AXIS_MINIMUM, IDC_AXIS_MAXIMUM})
        enable(id, false);
    if (numeric(graph)) {
        // While the axis scales itself, only the rounding can be edited. The bounds are blank and
        // disabled.
        if (axis.autoScale) {
            enable(IDC_AXIS_ROUND_TO, true);
            enable(IDC_AXIS_ROUND_TO_UNIT, bgrIsTemporal(axis.dataType));
            savedMinimum_ = bgrControlText(item(IDC_AXIS_MINIMUM));
            savedMaximum_ = bgrControlText(item(IDC_AXIS_MAXIMUM));
            SetDlgItemTextA(window, IDC_AXIS_MINIMUM, "");
            SetDlgItemTextA(window, IDC_AXIS_MAXIMUM, "");
        } else {
            const bool restore = !savedMinimum_.empty() && !savedMaximum_.empty() &&
                                 change([&](BgrGraph& model) {
                                     return model.axis(kind_).setRangeTexts(savedMinimum_, savedMaximum_);
                                 }) >= 0;
            // The saved texts are shown only if the model took them as a range. Otherwise the
            // fields show the bounds that the model has.
            if (restore) {
                SetDlgItemTextA(window, IDC_AXIS_MINIMUM, savedMinimum_.c_str());
                SetDlgItemTextA(window, IDC_AXIS_MAXIMUM, savedMaximum_.c_str());
            } else {
                showBounds(graph.axis(kind_));
            }
            enable(IDC_AXIS_MINIMUM, true);
            enable(IDC_AXIS_MAXIMUM, true);
        }
    }
    const bool pieOrStacked = graph.isPie() || graph.stacked;
    // The series axis never offers a choice of type. The value axis also loses it while the graph
    // is stacked, even if type changes are allowed.
    enable(IDC_AXIS_DATA_TYPE, kind_ == BgrAxisKind::Category ? graph.allowsDataTypeChange != FALSE
                               : kind_ == BgrAxisKind::Value  ? graph.allowsDataTypeChange && !pieOrStacked
                                                              : false);
    // Divisions and minor ticks need a continuous scale, which the value axis has in every graph
    // and the others only in a scatter graph.
    const bool divisions = kind_ == BgrAxisKind::Value || graph.isScatter();
    for (const int id : {IDC_AXIS_MAJOR_COUNT, IDC_AXIS_MINOR_COUNT, IDC_AXIS_MINOR_TICKS, IDC_AXIS_MINOR_GRID})
        enable(id, divisions);
    // The value axis is left out because its controls were already enabled together with the whole
    // page.
    if (kind_ != BgrAxisKind::Value) {
        for (const int id : {IDC_AXIS_AUTOSCALE, IDC_AXIS_SCALE_TYPE, IDC_AXIS_ORIGIN})
            enable(id, graph.isScatter());
    }
    const BgrBaseType base = graph.base();
    // Drop lines are offered for area, line and scatter graphs, and not on the series axis.
    enable(IDC_AXIS_DROP_LINES, kind_ != BgrAxisKind::Series &&
                                    (base == BgrBaseType::Area || base == BgrBaseType::Line || graph.isScatter()));
    enable(IDC_AXIS_FRAME, graph.is3D != FALSE);
    enable(IDC_AXIS_SHADE_BACK, graph.is3D != FALSE);
}

void AxisPage::editLabel(int id) {
    // EN_UPDATE comes with each keystroke but also when the program sets the text. Only typing
    // leaves the modify flag set.
    if (loading || !SendDlgItemMessageA(window, id, EM_GETMODIFY, 0, 0))
        return;
    const std::string label = bgrControlText(item(id));
    changeAxis([&](BgrAxis& axis) { return bgrStore(axis.label, label); });
    // The flag is reset so that the next notification counts only if the user has typed again.
    SendDlgItemMessageA(window, id, EM_SETMODIFY, FALSE, 0);
    changed();
}

void AxisPage::toggle(int id) {
    // The comparison stores exactly 1 or 0. Any id other than autoscale sets the shaded back edge,
    // so the caller must pass only these two.
    const int on = IsDlgButtonChecked(window, id) == BST_CHECKED;
    changeAxis(
        [&](BgrAxis& axis) { return bgrStore(id == IDC_AXIS_AUTOSCALE ? axis.autoScale : axis.shadeBackEdge, on); });
    // Must follow the store, because applyEnabling reads autoScale from the model and not from the
    // check box.
    if (id == IDC_AXIS_AUTOSCALE)
        applyEnabling();
    changed();
}

void AxisPage::pickDataType(int id) {
    const std::optional<int> type = selectedCode(item(id), BgrFamily::DataType);
    // A refused type leaves the axis as it was.
    if (type &&
        change([&](BgrGraph& graph) { return graph.setDataType(kind_, static_cast<BgrDataType>(*type)); }) >= 0) {
        // Units and bounds depend on the data type, so they are loaded again once the model has
        // accepted the new one.
        loadRoundTo();
        changed();
    }
}

void AxisPage::pickRoundToUnit(int id) {
    if (const std::optional<int> unit = selectedCode(item(id), BgrFamily::RoundToUnit))
        changeAxis([&](BgrAxis& axis) { return axis.setRoundToUnit(*unit); });
    changed();
}

void AxisPage::editRoundTo(int id) {
    if (!SendDlgItemMessageA(window, id, EM_GETMODIFY, 0, 0))
        return;
    // The flag is cleared before the text is judged. If the field loses focus again while the
    // error is reported, it finds nothing modified and reports no second time.
    SendDlgItemMessageA(window, id, EM_SETMODIFY, FALSE, 0);
    if (const std::optional<double> amount = numberText(bgrControlText(item(id)))) {
        changeAxis([&](BgrAxis& axis) { return bgrStore(axis.roundTo, *amount); });
        changed();
    } else {
        // The model keeps its former amount, while the field still shows the text that was
        // refused.
        reportInvalid(id);
    }
}

void AxisPage::pickScaleOrTick(int id) {
    // The scale type has a family of names of its own, and both tick lists share the other. The
    // wrong family would turn a name into no code or a foreign one.
    const BgrFamily family = id == IDC_AXIS_SCALE_TYPE ? BgrFamily::ScaleType : BgrFamily::TickType;
    if (const std::optional<int> value = selectedCode(item(id), family)) {
        changeAxis([&](BgrAxis& axis) {
            int& target = id == IDC_AXIS_SCALE_TYPE    ? axis.scaleType
                          : id == IDC_AXIS_MAJOR_TICKS ? axis.majorTick
                                                       : axis.minorTick;
            return bgrStore(target, *value);
        });
        changed();
    }
}

void AxisPage::editBoundOrCount(int id) {
    if (!SendDlgItemMessageA(window, id, EM_GETMODIFY, 0, 0))
        return;
    SendDlgItemMessageA(window, id, EM_SETMODIFY, FALSE, 0);
    // Failure is assumed at the start, so a count that is no number or is above 32767 reaches
    // reportInvalid without a branch of its own: 32767 is stored, 32768 is refused.
    int result = BGR_FAILED;
    if (id == IDC_AXIS_MINIMUM || id == IDC_AXIS_MAXIMUM) {
        const std::string text = bgrControlText(item(id));
        // Each bound is set alone here, as the user leaves its field. validate sets both as one
        // range.
        result = changeAxis([&](BgrAxis& axis) {
            return id == IDC_AXIS_MINIMUM ? axis.setMinimumText(text) : axis.setMaximumText(text);
        });
    } else if (const std::optional<unsigned> count = bgrUnsignedText(window, id); count && *count <= kMostCount) {
        result = changeAxis([&](BgrAxis& axis) { return bgrStore(countSetting(axis, id), static_cast<int>(*count)); });
    }
    if (result < 0)
        reportInvalid(id);
    else
        changed();
}

bool AxisPage::pickLine(int id) {
    const auto* const line =
        std::find_if(std::begin(kLineLists), std::end(kLineLists), [&](const auto& list) { return list.first == id; });
    // False tells command that the id is none of the line lists, and the message then goes back
    // unhandled.
    if (line == std::end(kLineLists))
        return false;
    int BgrAxis::*const setting = line->second;
    // Without a selection the inner call gives -1, the outer one then gives -1 too, and lineStyle
    // turns that into no line.
    const int style = lineStyle(
        SendDlgItemMessageA(window, id, CB_GETITEMDATA, SendDlgItemMessageA(window, id, CB_GETCURSEL, 0, 0), 0));
    changeAxis([&](BgrAxis& axis) { return bgrStore(axis.*setting, style); });
    changed();
    return true;
}

// A known control is answered with TRUE whatever its notification, even if nothing is done. The
// label follows each keystroke, but numbers wait for EN_KILLFOCUS, so that a half-typed value is
// not refused.
std::optional<INT_PTR> AxisPage::command(int id, int code) {
    switch (id) {
    case IDC_AXIS_LABEL:
        if (code == EN_UPDATE)
            editLabel(id);
        return TRUE;
    case IDC_AXIS_AUTOSCALE:
    case IDC_AXIS_SHADE_BACK:
        if (code == BN_CLICKED)
            toggle(id);
        return TRUE;
    case IDC_AXIS_DATA_TYPE:
        if (code == CBN_SELCHANGE)
            pickDataType(id);
        return TRUE;
    case IDC_AXIS_ROUND_TO_UNIT:
        if (code == CBN_SELCHANGE)
            pickRoundToUnit(id);
        return TRUE;
    case IDC_AXIS_ROUND_TO:
        if (code == EN_KILLFOCUS)
            editRoundTo(id);
        return TRUE;
    case IDC_AXIS_SCALE_TYPE:
    case IDC_AXIS_MAJOR_TICKS:
    case IDC_AXIS_MINOR_TICKS:
        if (code == CBN_SELCHANGE)
            pickScaleOrTick(id);
        return TRUE;
    case IDC_AXIS_MINIMUM:
    case IDC_AXIS_MAXIMUM:
    case IDC_AXIS_MAJOR_COUNT:
    case IDC_AXIS_MINOR_COUNT:
    case IDC_AXIS_LABEL_EVERY:
        if (code == EN_KILLFOCUS)
            editBoundOrCount(id);
        return TRUE;
    default:
        // The line lists are found through kLineLists, so a new one needs an entry there and no
        // case here.
        if (code == CBN_SELCHANGE && pickLine(id))
            return TRUE;
        return std::nullopt;
    }
}

std::optional<INT_PTR> AxisPage::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // TRUE leaves the first focus to the dialog manager. The controls are not filled here but in
    // initialise.
    case WM_INITDIALOG: return TRUE;
    // The line-style lists are drawn by their owner, which is this page, so their items would stay
    // empty without this answer.
    case WM_DRAWITEM: return vmLineStyleDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_COMMAND: return command(LOWORD(wParam), HIWORD(wParam));
    default: return std::nullopt;
    }
}

// Returns the id of the first field that does not hold, or 0 if all do. The fields are read again
// because the last one edited may not have lost focus yet. Values stored before a refusal stay in
// the working copy.
int AxisPage::validate() {
    const std::string label = bgrControlText(item(IDC_AXIS_LABEL));
    // The label is stored without a check, since any text will do, even an empty one.
    changeAxis([&](BgrAxis& axis) { return bgrStore(axis.label, label); });
    const std::optional<double> amount = numberText(bgrControlText(item(IDC_AXIS_ROUND_TO)));
    if (!amount)
        return IDC_AXIS_ROUND_TO;
    changeAxis([&](BgrAxis& axis) { return bgrStore(axis.roundTo, *amount); });
    const std::optional<int> unit = selectedCode(item(IDC_AXIS_ROUND_TO_UNIT), BgrFamily::RoundToUnit);
    // Two failures lead to the same field: no unit is selected, or the axis refuses the one that
    // is.
    if (!unit || changeAxis([&](BgrAxis& axis) { return axis.setRoundToUnit(*unit); }) < 0)
        return IDC_AXIS_ROUND_TO_UNIT;
    const bool autoScale = read([&](const BgrGraph& graph) { return graph.axis(kind_).autoScale; }) != 0;
    // The bounds count only when the user sets them. applyEnabling disables the fields on axes
    // without a numeric scale, and their blank texts must not be taken for a bad range.
    if (!autoScale && IsWindowEnabled(item(IDC_AXIS_MINIMUM))) {
        const std::string low = bgrControlText(item(IDC_AXIS_MINIMUM));
        const std::string high = bgrControlText(item(IDC_AXIS_MAXIMUM));
        // Low and high go in together, so the model judges them as a pair. A refusal points to the
        // minimum field, even if the maximum is the one at fault.
        if (changeAxis([&](BgrAxis& axis) { return axis.setRangeTexts(low, high); }) < 0)
            return IDC_AXIS_MINIMUM;
    }
    // These limits are the same as in editBoundOrCount, so a count accepted on leaving the field
    // also passes here.
    for (const int id : {IDC_AXIS_MAJOR_COUNT, IDC_AXIS_MINOR_COUNT, IDC_AXIS_LABEL_EVERY}) {
        const std::optional<unsigned> count = bgrUnsignedText(window, id);
        if (!count || *count > kMostCount)
            return id;
        // The limit test above keeps the conversion from unsigned to int within range.
        changeAxis([&](BgrAxis& axis) { return bgrStore(countSetting(axis, id), static_cast<int>(*count)); });
    }
    return 0;
}

}  // namespace

// Only creates the page. The controls are filled by initialise, which can still refuse, as a
// constructor cannot without throwing.
std::unique_ptr<BgrPage> bgrMakeAxisPage(HWND page, const BgrPageContext& context) {
    return std::make_unique<AxisPage>(page, context);
}

INT_PTR RV_API KFBGraphAXDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // The shared procedure receives every message and is given the factory, which is all that
    // makes this dialog an axis page. Which axis it shows comes from the selector in the context.
    return bgrPageProcedure(page, message, wParam, lParam, bgrMakeAxisPage);
}
