// Which column each object belongs to, and where the columns stand. Positions are worked out in plain screen pixels,
// so that the definition reads the same at every zoom and on every printer.
#include <fmt/format.h>

#include <algorithm>

#include "common/numbers.h"
#include "data/rows/tab_order.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "model/objects.h"
#include "model/report_width.h"
#include "window/grid/grid.h"
#include "window/layout/measure.h"
#include "window/layout/viewport.h"

namespace {

// Gaps of ten between neighbouring tab stops: three stops get 10, 20 and 30.
constexpr int kTabStep = 10;

// The strips of paper that the columns must not straddle.
struct Paper {
    int stripWidth = 0;  // in the printer's pixels; 0 without pages
    int screenDpi = 0, outputDpi = 0, zoom = 0;
    int indent = 0;

    // Where the strip after the one that holds x begins.
    int64_t nextStrip(int64_t x) const {
        // Scale and divisor turn plain screen pixels into printer pixels without fractions, and
        // the result is rounded up so that it never falls short of the strip. With 96 and 600 dpi,
        // no zoom, no indent and a strip of 4800 printer pixels, x = 700 answers 768 and x = 768
        // answers 1536. The caller must first check that stripWidth is not 0, as it is a divisor
        // here.
        const int64_t scale = int64_t{screenDpi} * kRvNoZoom;
        const int64_t divisor = int64_t{outputDpi} * (zoom > 0 ? zoom : kRvNoZoom);
        const int64_t strip = (x + indent) * divisor / (stripWidth * scale) + 1;
        return (strip * stripWidth * scale + divisor - 1) / divisor - indent;
    }
    // rvGridFollowPaper compares whole values, so a change of width, resolution, zoom or indent
    // alike leads to a new layout.
    bool operator==(const Paper&) const = default;
};

struct GridState {
    std::optional<RvGridColumnTable> table;
    Paper paper;  // that the columns were lined up for
};

// The empty Paper, with a stripWidth of 0, switches strip breaks off: without pages, with several
// print columns, or while the page body has no width.
Paper paperOf(const RvInstance& view) {
    const RvViewport& port = rvViewport(view);
    if (!rvShowsPages(view) || view.print.columns > 1 || port.sheet.body.cx <= 0)
        return {};
    return {port.sheet.body.cx, view.metrics.screenDpiX, view.metrics.outputDpiX, view.zoom, port.nestedIndent};
}

// Lengths are evaluated for row 0. A line may be drawn from right to left, so its ends are put in
// order; an object that is neither line nor box gets an empty span.
RvSpan plainSpan(RvInstance& view, const RvObject& object) {
    const auto pixels = [&](const RvAttr& length) {
        return rvUnitsToPlainPixelsX(view, rvExprEvalUnitsAttr(view, length, 0));
    };
    if (const auto* line = object.as<RvLine>())
        return {std::min(pixels(line->x1), pixels(line->x2)), std::max(pixels(line->x1), pixels(line->x2))};
    const auto* box = object.as<RvBoxObject>();
    return box ? RvSpan{pixels(box->x), saturate<int>(int64_t{pixels(box->x)} + pixels(box->width))} : RvSpan{};
}

// A visibility given by an expression does not count, even if it hides the object in row 0, since
// another row may show it.
bool isAlwaysHidden(RvInstance& view, const RvObject& object) {
    return rvIsConstant(object.visible) && !rvIsVisible(view, object, 0);
}

// Entries whose object is gone are dropped first, because the key needs the object. Each key is
// worked out once, before sorting, as it evaluates attributes; columns with equal keys keep their
// order.
void sortColumns(RvInstance& view, std::vector<RvGridColumn>& columns) {
    std::erase_if(columns, [](const RvGridColumn& column) { return !column.object; });
    std::vector<std::pair<RvGridColumnKey, RvGridColumn>> keyed;
    keyed.reserve(columns.size());
    for (const RvGridColumn& column : columns)
        keyed.push_back({rvGridColumnKey(view, *column.object.get()), column});
    std::ranges::stable_sort(keyed, {}, [](const auto& entry) { return entry.first; });
    std::ranges::transform(keyed, columns.begin(), [](auto& entry) { return std::move(entry.second); });
}

// An object stands over the column that its left half meets.
size_t columnUnder(const std::vector<RvSpan>& columns, RvSpan object, bool fromTheLeft) {
    // With columns at 2..52 and 54..104, an object at 40..80 has its middle at 60 and meets both:
    // the search from the left gives the first, the one from the right the second. A negative
    // width counts as 0.
    const int middle = object.left + std::max(object.width(), 0) / 2;
    const auto meets = [&](RvSpan column) { return column.left <= middle && column.right >= object.left; };
    if (fromTheLeft)
        return std::find_if(columns.begin(), columns.end() - 1, meets) - columns.begin();
    // From the right, a column of no width takes only objects of no width, and the other way
    // round. If nothing fits, the first column gets the object; from the left it would be the
    // last. The list must not be empty.
    size_t index = columns.size() - 1;
    while (index > 0 && !(meets(columns[index]) && (columns[index].width() > 0) == (object.width() > 0)))
        --index;
    return index;
}

std::vector<RvGridColumn> collectColumns(RvInstance& view) {
    std::vector<RvGridColumn> columns;
    for (const auto& object : view.detail->objects) {
        if (object->as<RvFieldObject>())
            columns.push_back({object.get(), {object.get()}});
    }
    // Sorting comes before the spans are taken, since columnUnder answers an index that is used
    // for both lists.
    sortColumns(view, columns);
    std::vector<RvSpan> spans;
    spans.reserve(columns.size());
    for (const RvGridColumn& column : columns)
        spans.push_back(plainSpan(view, *column.object.get()));

    // Without a column there is nothing to assign objects to, so the loop gets an empty list and
    // columnUnder is not called.
    for (RvObject* object : columns.empty() ? std::vector<RvObject*>{} : view.objects()) {
        const RvBand* band = object->band;
        if (!band || band == view.foreground.get() || band == view.background.get() ||
            object->kind == RvObjectKind::Crosstab || (band == view.detail.get() && object->as<RvFieldObject>()))
            continue;
        // Where several heading bands are stacked, a heading may reach over many columns;
        // searching from the left gives it to the first one it meets.
        const bool amongHeaders = band->kind == RvBandKind::Header && view.headers.size() > 1;
        columns[columnUnder(spans, plainSpan(view, *object), amongHeaders)].members.emplace_back(object);
    }
    return columns;
}

void setLength(RvAttr& attribute, int units, bool keepExpression) {
    // An attribute that already holds this plain number is left as it is.
    if (attribute && !attribute->tree && attribute->defaultNumber == units)
        return;
    if (!keepExpression || !attribute || !attribute->tree) {
        attribute = rvIntegerAttr(units, RvUnitKind::Horizontal);
        return;
    }
    // The attribute is held by shared pointer, so a changed copy takes its place and other holders
    // keep the old one. Only the number before the tab is replaced: "300\tif(a, 300, 0)" with 250
    // units becomes "250\tif(a, 300, 0)". In a source without a tab, npos + 1 wraps to 0 and the
    // whole text is kept behind the new number.
    auto changed = std::make_shared<RvAttrExpr>(*attribute);
    changed->defaultNumber = units;
    changed->source = fmt::format("{}\t{}", units, changed->source.substr(changed->source.find('\t') + 1));
    attribute = std::move(changed);
}

// The upper rows of a heading may span several columns.
bool keepsOwnWidth(const RvInstance& view, const RvObject& object) {
    // Only the last heading band, the one next to the rows, has its widths set to those of the
    // columns.
    return object.band && object.band->kind == RvBandKind::Header && object.band != view.headers.back().get();
}

// The bands, those of the headings apart, in which a text of a column stands at the right of its field, and those in
// which one stands at the left.
struct TextSides {
    std::vector<const RvBand*> right, left;
};

TextSides textSidesOf(RvInstance& view, const RvGridColumn& column) {
    TextSides sides;
    for (const RvObjectRef& reference : column.members) {
        const RvObject* member = reference.get();
        const auto* text = member ? member->as<RvTextualObject>() : nullptr;
        if (!text || !member->band || member->band->kind == RvBandKind::Header)
            continue;
        // A text without an alignment counts as 0, at the left. Values other than 0, 1 and 3 put
        // the text on neither side.
        const int alignment = text->alignment ? rvExprEvalNumberAttr(view, text->alignment, 0) : 0;
        if (alignment == 1)
            sides.right.push_back(member->band);
        else if (alignment == 0 || alignment == 3)
            sides.left.push_back(member->band);
    }
    return sides;
}

// In a crosstab the columns stand closer than the fields of a definition, so a text at the right of its field and one
// at the left of the next field, in the same band, would read as one: those two columns stand further apart.
bool standsApart(const TextSides& before, const TextSides& after) {
    return std::ranges::any_of(before.right, [&](const RvBand* band) { return std::ranges::count(after.left, band); });
}

// Answers the right edge of what shows, in units.
int placeMembers(RvInstance& view, const RvGridColumn& column, const RvObject& head, int x, int width) {
    // Both are taken before the loop, because the head is usually a member itself and its own
    // visibility may be cleared on the way.
    const RvAttr visible = head.visible;
    const bool hidden = isAlwaysHidden(view, head);
    int rightEdge = 0;
    for (const RvObjectRef& reference : column.members) {
        RvObject* member = reference.get();
        // A constant visibility of the head passes to the whole column: members of a hidden one
        // share its attribute, those of a shown one lose theirs. If the head has an expression or
        // nothing, members keep what they have.
        if (member && visible && rvIsConstant(visible))
            member->visible = hidden ? visible : nullptr;
        // Other kinds, such as lines, follow the column's visibility but stay where they are.
        if (!member || !(member->as<RvFieldObject>() || member->as<RvText>() || member->as<RvTableBlob>()))
            continue;
        RvBoxObject& box = *member->as<RvBoxObject>();
        setLength(box.x, rvPlainPixelsToUnitsX(view, x), false);
        // Only the head may keep a width expression; the other members get a plain number.
        if (!keepsOwnWidth(view, box))
            setLength(box.width, rvPlainPixelsToUnitsX(view, width), member == &head);
        if (!isAlwaysHidden(view, box))
            rightEdge = std::max(rightEdge, saturate<int>(rvDesignedRightEdge(box)));
    }
    return rightEdge;
}

// Fields that are no tab stop keep their value, so 30, 0, 10 from left to right becomes 10, 0, 20.
// A single column that reads right to left leaves the numbers of the whole grid untouched.
void renumberTabOrder(RvInstance& view, const RvGridColumnTable& table) {
    std::vector<RvColumn*> stops;
    for (int index = 0; index < table.size(); ++index) {
        RvFieldObject* field = table.objectAt(index);
        RvColumn* column = field ? field->as<RvColumn>() : nullptr;
        if (column && column->flags.has(RvObjectFlag::RightToLeft))
            return;
        if (column && column->tabSequence != 0 && column->tabSequence != kNoTabStop)
            stops.push_back(column);
    }
    bool changed = false;
    for (int sequence = 0; RvColumn * column : stops) {
        sequence += kTabStep;
        changed |= std::exchange(column->tabSequence, sequence) != sequence;
    }

    RvTabOrder& order = rvTabOrder(view);
    if (!changed || order.columns.empty())
        return;
    // Read before sorting, because the order holds its current place as an index, which sorting
    // can make point at another column.
    const RvColumn* current = rvCurrentColumn(view);
    rvSortTabOrder(view);
    // The same cell stays current, so its editor keeps what is being typed.
    if (current)
        order.current = order.indexOf(*current);
}

}  // namespace

// As false sorts before true, an always hidden object at 10 comes after a shown one at 900.
RvGridColumnKey rvGridColumnKey(RvInstance& view, const RvObject& object) {
    return {isAlwaysHidden(view, object), plainSpan(view, object).left};
}

RvFieldObject* RvGridColumnTable::objectAt(int index) const {
    return index >= 0 && index < size() ? columns[index].object.as<RvFieldObject>() : nullptr;
}

int RvGridColumnTable::indexOf(const RvObject& object) const {
    const auto found =
        std::ranges::find(columns, &object, [](const RvGridColumn& column) { return column.object.get(); });
    return found == columns.end() ? -1 : static_cast<int>(found - columns.begin());
}

// The pointer leads into the view's own state: do not keep it across rvGridRebuild, which drops
// that state.
RvGridColumnTable* rvGridColumns(const RvInstance& view) {
    GridState* state = view.isGridLike() ? view.findState<GridState>() : nullptr;
    return state && state->table ? &*state->table : nullptr;
}

// The order given is kept, not sorted; the objects are moved to suit it.
void rvGridSetColumns(RvInstance& view, std::vector<RvGridColumn> columns) {
    if (!view.isGridLike())
        return;
    view.state<GridState>().table = {std::move(columns)};
    rvGridApplyColumns(view);
    view.stateFlags.set(RvState::SyntaxModified);
}

void rvGridBuildColumns(RvInstance& view) {
    if (view.isGridLike() && !rvGridColumns(view))
        rvGridSetColumns(view, collectColumns(view));
}

void rvGridRebuild(RvInstance& view) {
    // The old state must go first, since rvGridBuildColumns does nothing while a table exists.
    view.dropState<GridState>();
    rvGridBuildColumns(view);
    if (!view.stateFlags.has(RvState::RedrawOff))
        rvInvalidate(view);
}

void rvGridResortColumns(RvInstance& view) {
    if (RvGridColumnTable* table = rvGridColumns(view)) {
        // The order comes from where the objects stand now; applying it then closes the gaps or
        // overlaps between them.
        sortColumns(view, table->columns);
        rvGridApplyColumns(view);
    }
}

void rvGridApplyColumns(RvInstance& view) {
    RvGridColumnTable* table = rvGridColumns(view);
    if (!table)
        return;
    // The paper is remembered with the layout, so that rvGridFollowPaper can tell when it no
    // longer fits.
    const Paper paper = view.state<GridState>().paper = paperOf(view);
    view.reportWidth = table->visibleCount = 0;
    // Widths of 50, 0 and 30 place the columns at 2, 54 and 54, outside pages and crosstabs.
    int64_t x = kRvGridColumnGap;
    const bool crosstab = view.processing == RvProcessing::Crosstab;
    TextSides before;
    for (int index = 0; index < table->size(); ++index) {
        const RvFieldObject* head = table->objectAt(index);
        if (!head)
            continue;
        const int width = std::max(plainSpan(view, *head).width(), 0);
        if (crosstab) {
            TextSides sides = textSidesOf(view, table->columns[index]);
            x += index > 0 && standsApart(before, sides) ? kRvGridApartGap - kRvGridColumnGap : 0;
            before = std::move(sides);
        }
        // With strips of 768, a column of 100 at x = 700 would end at 800 and moves to 770. The
        // last test spares a column that already stands at the start of its strip: one of 900 at
        // 770 fits nowhere, and moving it would only leave a strip empty. The first column moves
        // only if an indent makes it start inside a strip.
        if (paper.stripWidth > 0 && (index > 0 || paper.indent > 0) && x + width > paper.nextStrip(x) &&
            paper.nextStrip(x - kRvGridColumnGap - 1) > x)
            x = paper.nextStrip(x) + kRvGridColumnGap;
        view.reportWidth =
            std::max(view.reportWidth, placeMembers(view, table->columns[index], *head, saturate<int>(x), width));
        x += width > 0 ? width + kRvGridColumnGap : 0;
        // Ends as one past the last column that is not always hidden, so it bounds loops over the
        // table; a hidden column further left still lies within it.
        if (!isAlwaysHidden(view, *head))
            table->visibleCount = index + 1;
    }
    renumberTabOrder(view, *table);
}

void rvGridFollowPaper(RvInstance& view) {
    // Without pages both sides are the empty Paper, so zooming there causes no new layout.
    if (rvGridColumns(view) && view.state<GridState>().paper != paperOf(view))
        rvGridApplyColumns(view);
}

RvSpan rvGridColumnSpan(RvInstance& view, int index) {
    const RvGridColumnTable* table = rvGridColumns(view);
    const RvFieldObject* head = table ? table->objectAt(index) : nullptr;
    if (!head)
        return {};
    // A negative first visible row is taken as row 0, so that the span can be had without rows.
    const RECT rect = rvDesignRect(view, *head, std::max(view.table().firstVisibleRow, 0));
    return {rect.left, rect.right};
}
