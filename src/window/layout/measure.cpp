/*
 * Works out where the objects of a band end up in one row when they slide left, slide up or grow
 * with their contents. Design rectangles come from attributes evaluated for the row; RvBandMeasure
 * then derives left, top, height and occupied width on demand, and these ask one another about
 * neighbouring objects. Results are kept in a map per object, which both saves work and stops
 * circular dependencies. The public rectangles combine these values first and apply the label cell
 * last, since everything before that counts from the band's own corner.
 */
#include "window/layout/measure.h"

#include <kfvm/drawing.h>

#include <algorithm>

#include "common/mnemonics.h"
#include "common/numbers.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "model/objects.h"
#include "model/row_store.h"
#include "window/layout/viewport.h"
#include "window/nested/nested_layout.h"
#include "window/paint/context.h"
#include "window/paint/field_text.h"

namespace {

// Far beyond what can be drawn, and small enough for sums of lengths to be safe.
constexpr int kLongestLength = 1 << 24;

// Two such lengths add up to 2^25 at most, so x plus width cannot overflow an int.
int lengthOf(RvInstance& view, const RvAttr& attribute, int row) {
    return std::clamp(rvExprEvalNumberAttr(view, attribute, row), -kLongestLength, kLongestLength);
}

std::pair<POINT, POINT> designEnds(RvInstance& view, const RvLine& line, int row) {
    return {{lengthOf(view, line.x1, row), lengthOf(view, line.y1, row)},
            {lengthOf(view, line.x2, row), lengthOf(view, line.y2, row)}};
}

bool slidesUp(const RvObject& object) {
    return object.flags.hasAny({RvObjectFlag::SlideUpAllAbove, RvObjectFlag::SlideUpDirectlyAbove});
}

// While the definition is shown, field objects keep their designed height; other kinds still
// autosize.
bool autosizes(const RvInstance& view, const RvObject& object) {
    return object.flags.has(RvObjectFlag::HeightAutosize) &&
           !(object.as<RvFieldObject>() && view.stateFlags.has(RvState::ShowDefinition));
}

// The ends of a line are both part of it.
int designWidth(const RvObject& object, const RECT& design) {
    // The comparison adds 1 for a line, so a vertical one with both ends at x = 10 is 1 wide, not
    // 0.
    return design.right - design.left + (object.kind == RvObjectKind::Line);
}

int designHeight(const RvObject& object, const RECT& design) {
    return design.bottom - design.top + (object.kind == RvObjectKind::Line);
}

const RvTextualObject* asMeasuredText(const RvObject& object) {
    return object.as<RvFieldObject>() || object.as<RvText>() ? object.as<RvTextualObject>() : nullptr;
}

}  // namespace

bool rvIsVisible(RvInstance& view, const RvObject& object, int row) {
    // Without an attribute the object is visible. Only the low 16 bits of the value count, so
    // 65536 hides it just as 0 does.
    return !object.visible || LOWORD(rvExprEvalNumberAttr(view, object.visible, row)) != 0;
}

int rvShownRow(const RvObject& object, int row) {
    const auto* column = object.as<RvColumn>();
    return column ? row + column->rowInDetail : row;
}

RECT rvDesignRect(RvInstance& view, const RvObject& object, int row) {
    if (object.flags.has(RvObjectFlag::SizeToDisplay))
        return {0, 0, rvViewport(view).client.cx, rvViewport(view).client.cy};
    if (const auto* line = object.as<RvLine>()) {
        const auto [a, b] = designEnds(view, *line, row);
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    const auto* box = object.as<RvBoxObject>();
    // An object without a position gets -1 on all sides; slideLeft passes over it because its
    // right edge is below 0.
    if (!box)
        return {-1, -1, -1, -1};
    const int x = lengthOf(view, box->x, row);
    const int right = x + lengthOf(view, box->width, row);
    const int y = lengthOf(view, box->y, row);
    return {x, y, right, y + lengthOf(view, box->height, row)};
}

RECT rvGetObjectRect(RvInstance& view, const RvObject& object, int row) {
    RECT rect = rvDesignRect(view, object, row);
    // A row that the table does not contain leaves the rectangle relative to its band.
    if (object.band == view.detail.get() && !object.flags.has(RvObjectFlag::SizeToDisplay) &&
        view.table().rows->contains(row))
        OffsetRect(&rect, 0, rvRowPlace(view, row).y);
    return rect;
}

RvBandMeasure::RvBandMeasure(RvPaintContext& context, const RvBand& band, int row, std::optional<RECT> labelCell)
    : context_{context}, view_{context.view}, band_{band}, row_{row}, cell_{labelCell} {}

RECT RvBandMeasure::designRect(const RvObject& object) {
    return rvDesignRect(view_, object, rvShownRow(object, row_));
}

// In an n-up detail the last line can run out of rows, so a column may point past the end. Other
// objects do not depend on a later row.
bool RvBandMeasure::hasRow(const RvObject& object) const {
    return !object.as<RvColumn>() || view_.table().rows->contains(rvShownRow(object, row_));
}

// The steps build on each other: the new bottom is counted from the top after sliding, and the
// cell offset comes last because left and top know nothing of the cell. A line keeps its designed
// height here.
RECT RvBandMeasure::uncutRect(const RvObject& object) {
    RECT rect = designRect(object);
    if (object.flags.has(RvObjectFlag::SizeToDisplay))
        return rect;
    if (object.flags.has(RvObjectFlag::SlideLeft))
        OffsetRect(&rect, left(object) - rect.left, 0);
    if (slidesUp(object))
        OffsetRect(&rect, 0, top(object) - rect.top);
    if (autosizes(view_, object) && object.kind != RvObjectKind::Line)
        rect.bottom = saturate<int>(int64_t{rect.top} + height(object));
    if (cell_)
        OffsetRect(&rect, cell_->left, cell_->top);
    return rect;
}

RECT RvBandMeasure::rectOf(const RvObject& object) {
    RECT rect = uncutRect(object);
    if (cell_) {
        // An object that begins before the cell is moved in whole, not cut: with the cell at 100
        // to 200, one at 95 to 150 becomes 100 to 155. Only the right and bottom edges are cut, so
        // an object beyond them ends up with its left past its right, which fitsCell detects.
        OffsetRect(&rect, std::max(cell_->left - rect.left, 0L), std::max(cell_->top - rect.top, 0L));
        rect.right = std::min(rect.right, cell_->right);
        rect.bottom = std::min(rect.bottom, cell_->bottom);
    }
    return rect;
}

bool RvBandMeasure::fitsCell(const RvObject& object) {
    // A line always fits, since endsOf clamps its ends to the cell.
    if (!cell_ || object.kind == RvObjectKind::Line)
        return true;
    const RECT rect = rectOf(object);
    return rect.left < cell_->right && rect.top < cell_->bottom;
}

std::pair<POINT, POINT> RvBandMeasure::endsOf(const RvLine& line) {
    auto [a, b] = designEnds(view_, line, row_);
    // The uncut box gives the pure displacement, which is then added to both ends, so the line
    // keeps its slope. If the box slides from top 5 to 8, ends at y 20 and 5 become 23 and 8.
    const RECT box = uncutRect(line);
    const POINT shift{box.left - std::min(a.x, b.x), box.top - std::min(a.y, b.y)};
    for (POINT* end : {&a, &b}) {
        *end = {end->x + shift.x, end->y + shift.y};
        if (cell_)
            *end = {std::clamp(end->x, cell_->left, cell_->right), std::clamp(end->y, cell_->top, cell_->bottom)};
    }
    return {a, b};
}

int RvBandMeasure::contentBottom() {
    int64_t lowest = 0;
    for (size_t i = 0; i < band_.objects.size(); ++i) {
        // The index and the shared pointer keep the loop valid even if evaluating an expression
        // changes the object list.
        const std::shared_ptr<RvObject> object = band_.objects[i];
        if (object->kind != RvObjectKind::Crosstab && rvIsVisible(view_, *object, row_))
            lowest = std::max(lowest, int64_t{top(*object)} + height(*object) - (object->kind == RvObjectKind::Line));
    }
    return saturate<int>(lowest);
}

// Objects that are hidden in this row count too, so that the margin is the same in every row.
int RvBandMeasure::bottomMargin() {
    int lowest = 0;
    for (size_t i = 0; i < band_.objects.size(); ++i) {
        const std::shared_ptr<RvObject> object = band_.objects[i];
        // Only an object whose visibility is constant and off is left out. Design heights are
        // used, so autosizing does not alter the margin either.
        if (rvIsConstant(object->visible) && !rvIsVisible(view_, *object, row_))
            continue;
        const RECT design = designRect(*object);
        lowest = std::max<int>(lowest, design.top + designHeight(*object, design));
    }
    return std::max(rvBandHeight(view_, band_) - lowest, 0);
}

// The design position is entered first, so that two objects that lean on each other end there.
int RvBandMeasure::left(const RvObject& object) {
    // The reference stays good while neighbours are measured: new entries in an unordered_map do
    // not move existing ones.
    std::optional<int>& known = known_[&object].left;
    if (!known) {
        const RECT design = designRect(object);
        known = design.left;
        if (object.flags.has(RvObjectFlag::SlideLeft))
            known = slideLeft(object, design);
    }
    return *known;
}

int RvBandMeasure::top(const RvObject& object) {
    std::optional<int>& known = known_[&object].top;
    if (!known) {
        const RECT design = designRect(object);
        known = design.top;
        if (slidesUp(object))
            known = slideUp(object, design);
    }
    return *known;
}

int RvBandMeasure::height(const RvObject& object) {
    std::optional<int>& known = known_[&object].height;
    if (!known) {
        const RECT design = designRect(object);
        // Entered before the contents are measured, because a report's contentHeight asks for its
        // top, and sliding may lead back to this height.
        known = designHeight(object, design);
        if (autosizes(view_, object) && object.kind != RvObjectKind::Line)
            known = contentHeight(object, design);
    }
    return *known;
}

int RvBandMeasure::occupiedWidth(const RvObject& object) {
    std::optional<int>& known = known_[&object].occupiedWidth;
    if (!known)
        known = measureWidth(object);
    return *known;
}

// The object keeps its designed distance from the lowest one above it, or takes that one's place when it is empty.
int RvBandMeasure::slideUp(const RvObject& object, const RECT& design) {
    std::vector<std::pair<std::shared_ptr<RvObject>, RECT>> above;
    for (const auto& other : RvObjectList{band_.objects}) {
        if (other.get() == &object || !rvIsVisible(view_, *other, row_))
            continue;
        const RECT rect = designRect(*other);
        // Edges that merely touch count as overlapping. An object that slides up under everything
        // above it does not need this overlap.
        const bool inLine = rect.right >= design.left && design.right >= rect.left && rect.bottom >= 0;
        if (rect.bottom <= design.top && (inLine || !object.flags.has(RvObjectFlag::SlideUpDirectlyAbove)))
            above.emplace_back(other, rect);
    }
    // Nothing above can change its height, so the design position stands, even if an object above
    // slides itself.
    if (std::ranges::none_of(above,
                             [](const auto& other) { return other.first->flags.has(RvObjectFlag::HeightAutosize); }))
        return design.top;

    int64_t result = design.top;
    std::optional<int64_t> lowest;
    for (const auto& [other, rect] : above) {
        // A column without a row ends the search; what was found up to then is kept.
        if (!hasRow(*other))
            break;
        const int64_t bottom = int64_t{top(*other)} + height(*other);
        if (!lowest || bottom > *lowest) {
            lowest = bottom;
            // Designed at 10 with height 20, and this object at 40, the gap is 10. If the other
            // grows to 35, its bottom is 45 and the result is 40 + 45 - 10 - 20 = 55. With height
            // 0 the result is its top, 10, and the gap closes too.
            result = height(*other) == 0 ? bottom : design.top + bottom - rect.top - designHeight(*other, rect);
        }
    }
    return saturate<int>(result);
}

int RvBandMeasure::slideLeft(const RvObject& object, const RECT& design) {
    int result = design.left;
    std::optional<int> rightmost;
    for (const auto& other : RvObjectList{band_.objects}) {
        if (other.get() == &object || !rvIsVisible(view_, *other, row_))
            continue;
        const RECT rect = designRect(*other);
        // Leaves the objects that end at or before this one's left edge and share some of its
        // vertical range.
        if (rect.right < 0 || rect.right > design.left || rect.left > design.right || rect.bottom < design.top ||
            rect.top > design.bottom)
            continue;
        if (!hasRow(*other))
            break;
        if (const int right = left(*other) + occupiedWidth(*other); !rightmost || right > *rightmost) {
            rightmost = right;
            // The designed gap is kept: a neighbour from 10 to 60 that occupies only 30 ends at
            // 40, so an object designed at 70 moves to 50.
            result = design.left + right - rect.left - designWidth(*other, rect);
        }
    }
    return result;
}

int RvBandMeasure::measureWidth(const RvObject& object) {
    const int designed = designWidth(object, designRect(object));
    if (const auto* report = object.as<RvReport>(); report && report->flags.has(RvObjectFlag::SlideLeft))
        return rvNestedGridWidth(view_, *report, row_).value_or(designed);

    const int row = rvShownRow(object, row_);
    const RvTextualObject* textual = asMeasuredText(object);
    const auto* column = object.as<RvColumn>();
    // DT_LEFT is 0, so any other alignment flag keeps the designed width; such text need not start
    // at the left edge. Check boxes and radio buttons are not measured by their text either.
    if (!textual || rvTextAlignmentFlags(view_, *textual, row) != DT_LEFT ||
        (column && (column->style.kind == RvEditKind::CheckBox || column->style.kind == RvEditKind::RadioButtons)))
        return designed;
    const std::string text = rvObjectText(view_, *textual, row).text;
    context_.selectFont(textual->font, row);
    const bool isCaption = object.kind == RvObjectKind::Text;
    const int width = rvTextExtent(context_.measuringDc(), text, isCaption).cx;
    // A caption may count as wider than designed and push its neighbours right; a field never
    // exceeds its design.
    return isCaption ? width : std::min(width, designed);
}

int RvBandMeasure::contentHeight(const RvObject& object, const RECT& design) {
    if (const auto* report = object.as<RvReport>())
        return rvNestedHeight(view_, *report, row_, {design.left, top(object)});
    const RvTextualObject* textual = asMeasuredText(object);
    if (!textual || !hasRow(object))
        return 0;
    const int row = rvShownRow(object, row_);
    const std::string text = rvObjectText(view_, *textual, row).text;
    // A value of spaces alone has no height, which lets objects below slide into its place.
    if (trim(text, " ").empty())
        return 0;
    // DT_CALCRECT only measures. In a text object an ampersand marks a mnemonic; in a field it is
    // an ordinary character.
    const UINT flags = DT_CALCRECT | DT_WORDBREAK | (object.kind == RvObjectKind::Text ? 0 : DT_NOPREFIX);
    context_.selectFont(textual->font, row);
    RECT room = design;
    room.right = std::max(room.left, room.right - rvGridLineRoom(view_));
    return std::min(vmDrawText(context_.measuringDc(), text.c_str(), -1, &room, flags, nullptr), kLongestLength);
}

SIZE rvTextExtent(HDC dc, std::string_view text, bool stripMnemonics) {
    // A lone ampersand is kept as text. The lines below are views into this string, so it has to
    // outlive them.
    const std::string shown = stripMnemonics && text.size() > 1 ? withoutMnemonics(text) : std::string{text};
    const std::vector<std::string_view> lines = split(shown, '\r');
    SIZE largest{};
    for (std::string_view line : lines) {
        line = trimLeft(line, "\n");
        SIZE size{};
        GetTextExtentPoint32A(dc, line.data(), static_cast<int>(line.size()), &size);
        largest = {std::max(largest.cx, size.cx), std::max(largest.cy, size.cy)};
    }
    // Each line is given the height of the tallest: three lines with a tallest of 16 make 48.
    return {largest.cx, largest.cy * static_cast<LONG>(lines.size())};
}
