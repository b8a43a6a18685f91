// The statements that begin with "recordview.".
#include <kfrtc/messages.h>

#include <algorithm>

#include "base/pool.h"
#include "compiler/statements.h"
#include "data/order/filter.h"
#include "data/order/sort.h"
#include "data/order/sparse.h"
#include "data/query/query_mode.h"
#include "data/rows/buffer.h"
#include "data/rows/refresh.h"
#include "data/sql/retrieve.h"
#include "model/attributes/tables.h"
#include "model/names.h"
#include "model/nesting.h"
#include "model/objects.h"
#include "props/modify/context.h"
#include "props/paths.h"
#include "props/rich_text_control.h"
#include "services/crosstab.h"
#include "services/editor.h"
#include "services/frame.h"
#include "services/nesting.h"
#include "window/input/cell_selection.h"
#include "window/page/preview.h"
#include "window/paint/context.h"
#include "window/scroll/scroll.h"

namespace {

using Context = RvModifyContext;
// Reads the value, and sees to what the attribute's own after-effects do not cover.
using Setter = void (*)(Context& context, const RvAttribute& attribute);

// Stands in when a statement sets the interval to 0.
constexpr int kDefaultTimerInterval = 60000;

// Lays the view out at once instead of leaving it to the pending flags. A crosstab that is being
// filled is skipped, and a rich-text view is only repainted.
void layOutNow(RvInstance& view) {
    if (view.modeFlags.has(RvMode::CrosstabFilling))
        return;
    if (view.isRichText()) {
        rvInvalidate(view);
        return;
    }
    RvScrollPosition position = rvScrollPosition(view);
    // Returns to the first row but keeps the horizontal position, since the rows may have other
    // heights after the layout. The position is set before rvRefreshLayout, so the new layout
    // starts from the top.
    position.y = position.inRow = 0;
    rvSetScrollPosition(view, position);
    rvRefreshLayout(view);
    rvEditShowAtCurrent(view, 0, 0, false);
    rvInvalidate(view);
}

// The paper is asked for again whenever the paged view is entered.
void followPaper(RvInstance& view) {
    // Callers need not test the view first: outside the paged view, and for rich text, nothing
    // happens.
    if (!view.isPaged() || view.isRichText())
        return;
    rvComputePageMetrics(view);
    rvRefreshLayout(view);
    rvInvalidate(view);
}

// Relayout, Relabel and GridRebuild are only noted in context.pending, while the page metrics,
// RelayoutNow and Repaint act on the shown view at once. The page metrics come before layOutNow,
// so that an attribute with both effects is laid out on the new paper.
void applyAfterEffects(Context& context, Flags<RvAfter> after) {
    RvInstance& view = context.shown;
    // The state is set on the target and on the shown view, which differ when the context is
    // redirected.
    if (after.has(RvAfter::TrackMouse)) {
        context.target().stateFlags.set(RvState::TracksMouse);
        view.stateFlags.set(RvState::TracksMouse);
    }
    if (after.has(RvAfter::RefreshPointer))
        context.refreshPointer();
    if (after.has(RvAfter::Relayout))
        context.pending.set(RvPending::Relayout);
    if (after.has(RvAfter::Relabel))
        context.pending.set(RvPending::Relabel);
    if (after.has(RvAfter::GridRebuild))
        context.pending.set(RvPending::GridRebuild);
    // A mirrored attribute has changed the shown view as well, so it counts as carried over even
    // without the CarryOver effect.
    if (after.hasAny({RvAfter::CarryOver, RvAfter::Mirror}))
        context.carriesOver = true;
    if (after.has(RvAfter::PageMetrics))
        followPaper(view);
    if (after.has(RvAfter::RelayoutNow))
        layOutNow(view);
    if (after.has(RvAfter::Repaint))
        rvInvalidate(view);
}

// Copies a value just assigned to the target into the shown view. The given attribute is bound to
// the target, so its counterpart is looked up by full name in the shown view's own table. Without
// redirection there is nothing to copy.
void mirror(Context& context, const RvAttribute& attribute) {
    if (context.isRedirected() && attribute.after.has(RvAfter::Mirror))
        rvAttributesOf(context.shown)[attribute.fullName()].assign(attribute);
}

// The default setter, used for each attribute that has no entry in kSetters; several of the
// setters below also begin with it.
void assign(Context& context, const RvAttribute& attribute) {
    context.assign(attribute);
    mirror(context, attribute);
}

// Does for a band what rvModifyRecordView does for the view itself: reads the "=", assigns,
// mirrors and applies the after-effects. It reads the "=" itself because rvReadBandPath stops at
// the end of the path.
void modifyBand(Context& context, const RvBandPath& path) {
    const RvAttributeTable table = rvAttributesOf(path.band);
    const RvAttribute& attribute = table[path.attribute];
    rvRequire(context.tokens.acceptSymbol("="));
    context.assign(attribute);
    if (context.isRedirected() && attribute.after.has(RvAfter::Mirror)) {
        // The path's band belongs to the target, so the matching band of the shown view is found
        // by kind and index: the second group header there takes the value of the second group
        // header here.
        for (RvBand* band : context.shown.bands()) {
            if (band->kind == path.band.kind && band->index == path.band.index)
                rvAttributesOf(*band)[path.attribute].assign(attribute);
        }
    }
    applyAfterEffects(context, attribute.after);
}

// The general settings

void setProcessing(Context& context, const RvAttribute& attribute) {
    RvInstance& view = context.target();
    const int value = context.integer();
    // The range is checked before the number is cast to RvProcessing below.
    rvRequire(attribute.modifyRange.contains(value) && view.processing != RvProcessing::Crosstab);
    // A rich-text RecordView has another kind of window.
    rvRequire((static_cast<RvProcessing>(value) == RvProcessing::RichText) == view.isRichText());
    attribute.scalar().set(value);
}

// The interval is stored before the timer starts, because rvStartRefreshTimer is given only the
// view. A statement with 0 stores 60000, so 0 does not turn the timer off here.
void setTimerInterval(Context& context, const RvAttribute& attribute) {
    const int interval = context.integer();
    attribute.scalar().set(interval != 0 ? interval : kDefaultTimerInterval);
    rvStartRefreshTimer(context.target());
}

// The cached GDI objects are freed after the new bias is in place, so that none made with the old
// one is used again.
void setFontBias(Context& context, const RvAttribute& attribute) {
    assign(context, attribute);
    rvFreeGdiCache(context.shown);
}

void setReadOnly(Context& context, const RvAttribute& attribute) {
    rvRequire(context.target().processing != RvProcessing::Crosstab);
    assign(context, attribute);
}

// The names are read before any flag is cleared. Every object then loses its Suppressed flag,
// because the new list may leave out a column that the old one named. The text must be stored
// before rvResolveSparseObjects, which gets only the view.
void setSparse(Context& context, const RvAttribute& attribute) {
    RvInstance& view = context.target();
    const std::string names = context.string();
    for (RvObject* object : view.objects())
        object->flags.clear(RvObjectFlag::Suppressed);
    attribute.text().set(names);
    rvResolveSparseObjects(view);
}

// Takes one of the two words, with or without quotes, and hands the size to the pool; any other
// word is an error. The attribute itself is not written.
void setPageSize(Context& context, const RvAttribute&) {
    constexpr RvWord<uint32_t> kSizes[] = {{"large", RvPool::kLargePage}, {"medium", RvPool::kMediumPage}};
    context.target().state<RvPool>().setPageSize(rvRequired(rvValueOfWord(kSizes, context.wordOrString())));
}

// One setter serves three attributes; rvSectionOf tells the section from the name.
void setSectionText(Context& context, const RvAttribute& attribute) {
    rvRequire(context.target().isRichText());
    rvSetRichTextSection(context.target(), rvSectionOf(attribute.name), context.string());
}

// What is shown

void setSelection(Context& context, const RvAttribute&) {
    // Works on the shown view rather than the target, and marks the change as carried over only
    // once the text has been accepted.
    rvRequire(rvSelectFromText(context.shown, context.string()));
    context.carriesOver = true;
}

void setZoom(Context& context, const RvAttribute& attribute) {
    RvInstance& view = context.shown;
    // Graph and OLE views refuse a zoom before the value is read.
    rvRequire(view.processing != RvProcessing::Graph && view.processing != RvProcessing::Ole);
    assign(context, attribute);
    // An offset measured at the old zoom means nothing at the new one, so the view goes back to
    // its origin.
    rvSetScrollPosition(view, {});
    followPaper(view);
}

void setPreview(Context& context, const RvAttribute& attribute) {
    RvInstance& view = context.shown;
    const bool on = context.boolean();
    context.carriesOver = true;
    // The rich-text control does its own preview: it gets the message, and neither the attribute
    // nor the Paged state changes here.
    if (view.isRichText()) {
        rvSend(view, RTC_PREVIEW, on);
        return;
    }
    // Labels and nested reports exist only on pages.
    if (!on && (view.processing == RvProcessing::Label || view.modeFlags.has(RvMode::HasNestedReports)))
        return;
    attribute.scalar().set(on);
    // followPaper tests isPaged, so the state has to be set before it is called. The layout comes
    // last and uses the page metrics computed there.
    view.stateFlags.set(RvState::Paged, on);
    rvSetScrollPosition(view, {});
    if (on)
        rvEditReposition(view);
    followPaper(view);
    context.pending.set(RvPending::GridApply);
    layOutNow(view);
}

// Outside the paged view the new setting is just kept, and takes effect when that view is entered.
void previewChanged(RvInstance& view) {
    followPaper(view);
    if (view.isPaged())
        layOutNow(view);
}

void setRulers(Context& context, const RvAttribute& attribute) {
    assign(context, attribute);
    previewChanged(context.shown);
}

// A negative zoom asks for the one that fits the window.
void setPreviewZoom(Context& context, const RvAttribute& attribute) {
    RvInstance& view = context.shown;
    const int zoom = context.integer();
    rvRequire(attribute.modifyRange.contains(zoom));
    // With 80 the flag is cleared and previewZoom becomes 80. With -1 the flag is set and
    // previewZoom keeps its old value until previewChanged has run.
    view.stateFlags.set(RvState::PreviewFitsWindow, zoom < 0);
    if (zoom >= 0)
        view.previewZoom = zoom;
    if (view.modeFlags.has(RvMode::HasNestedReports))
        rvSetScrollPosition(view, {});
    previewChanged(view);
    // Stores previewZoom as it stands after the metrics were computed, so a negative number never
    // ends up in the attribute.
    attribute.scalar().set(view.previewZoom);
}

// Positions are given in the units in which Describe answers them.
int readPosition(Context& context, int (*toPixels)(const RvInstance&, int)) {
    // A negative position counts as 0. The conversion uses the shown view, because that is the one
    // that scrolls.
    context.carriesOver = true;
    return toPixels(context.shown, std::max(context.integer(), 0));
}

// The trailing "2" of the name selects the right pane. rvScrollBy takes a distance, so the present
// position is subtracted: from 120 to a wanted 300 it scrolls by 180.
void scrollAcross(Context& context, const RvAttribute& attribute) {
    RvInstance& view = context.shown;
    const bool rightPane = attribute.name.ends_with('2');
    const int wanted = readPosition(context, rvUnitsToPixelsX);
    const RvScrollPosition position = rvScrollPosition(view);
    // Without a split, a position for the right pane is read and accepted but moves nothing.
    if (!rightPane || view.hasStyle(RVS_SPLIT_SCROLL))
        rvScrollBy(view, rightPane, wanted - (rightPane ? position.right : position.left), 0);
}

void setSplit(Context& context, const RvAttribute&) {
    // The value is read even when there is no split, so that its tokens are consumed and the next
    // statement starts at the right place.
    const int x = readPosition(context, rvUnitsToPixelsX);
    if (context.shown.hasStyle(RVS_SPLIT_SCROLL))
        rvSetHSplit(context.shown, x);
}

void scrollDown(Context& context, const RvAttribute&) {
    const int y = readPosition(context, rvUnitsToPixelsY);
    // An earlier statement may have left a layout pending, and then the row positions are out of
    // date. They are computed first, so that y leads to the right row. The pending flag is not
    // cleared here.
    if (context.pending.has(RvPending::Relayout) || context.shown.stateFlags.has(RvState::LayoutDeferred))
        rvRelayoutRows(context.shown);
    rvScrollToY(context.shown, y);
}

// Query mode

bool hasCriteria(const RvInstance& view) {
    // Criteria need a SELECT to go into, a view that is not nested in another, and one row per
    // detail. With three rows per detail a label view still has criteria, while another view has
    // none.
    constexpr RvProcessing kWithout[] = {RvProcessing::Crosstab, RvProcessing::Graph, RvProcessing::RichText};
    return view.table().source == RvSourceKind::Select && std::ranges::count(kWithout, view.processing) == 0 &&
           !rvNestParent(view) && (view.rowsPerDetail == 1 || view.processing == RvProcessing::Label);
}

// Labels have criteria but cannot show them: "queryclear" works for a label view, while
// "querymode" and "querysort" are refused.
bool canShowCriteria(const RvInstance& view) {
    return hasCriteria(view) && view.processing != RvProcessing::Label;
}

void setQueryMode(Context& context, const RvAttribute&) {
    RvInstance& view = context.target();
    rvRequire(canShowCriteria(view));
    // rvQueryModeSwitch is not told which way to go, so it may be called only when the wanted mode
    // differs from the present one.
    if (context.boolean() == view.inQueryMode())
        return;
    rvQueryModeSwitch(view, true);
    if (!view.isNested())
        layOutNow(view);
}

void clearQuery(Context& context, const RvAttribute&) {
    RvInstance& view = context.target();
    // Only a true value is accepted; "queryclear=no" is an error, not a statement without effect.
    rvRequire(hasCriteria(view) && context.boolean());
    rvQueryResetCriteria(view);
}

// "name" and "yes" both turn the sort on, and "name" also sets QuerySortByName, which the other
// two words clear.
void setQuerySort(Context& context, const RvAttribute&) {
    RvInstance& view = context.target();
    rvRequire(canShowCriteria(view));
    const std::string word = toLower(context.word());
    rvRequire(word == "name" || word == "yes" || word == "no");
    const bool on = word != "no";
    view.modeFlags.set(RvMode::QuerySortByName, word == "name");
    // rvQueryModeSort runs only when the sort goes on or off. If it is already on, another "yes"
    // or "name" outside query mode enters that mode instead, and inside it only the by-name flag
    // can change.
    if (on != view.modeFlags.has(RvMode::QuerySort))
        rvQueryModeSort(view);
    else if (on && !view.inQueryMode())
        rvQueryModeSwitch(view, true);
}

// The table

void setAsNeeded(Context& context, const RvAttribute& attribute) {
    // Once the attribute is off, nothing would ask for the rest of a partly fetched result as the
    // user scrolls, so the pending rows are requested here.
    assign(context, attribute);
    if (attribute.scalar().get() == 0 && rvRowsArePending(context.target()))
        rvRetrieveMore(context.target(), true);
}

void setStorage(Context& context, const RvAttribute&) {
    rvSetStorageMode(context.target(), rvRequired(rvValueOfWord(kStorageWords, context.wordOrString())));
}

// A result of 0 is accepted; only a negative one makes the statement fail.
void setFilter(Context& context, const RvAttribute&) {
    rvRequire(rvSetFilter(context.target(), context.string()) >= 0);
}

// Unlike the filter, a result of 0 fails here too.
void setSort(Context& context, const RvAttribute&) {
    rvRequire(rvSetSortSpec(context.target(), context.string()) > 0);
}

// The crosstab's source is dropped only after the table has accepted the new text.
void setSource(Context& context, const RvAttribute& attribute) {
    const RvSourceKind kind = attribute.name == "table.select" ? RvSourceKind::Select : RvSourceKind::Procedure;
    rvRequire(rvSetSourceText(context.target().table(), kind, context.string()));
    rvCrosstabDropSource(context.target());
}

// The crosstab

RvCrosstabDef& crosstabOf(const RvInstance& view) {
    RvCrosstabDef* crosstab = rvFindCrosstabObject(view);
    rvRequire(crosstab != nullptr);
    return *crosstab;
}

void setCrosstabData(Context& context, int index) {
    // The index is checked before the cast to size_t below, where a negative one would turn into a
    // huge size.
    rvRequire(!context.isRedirected() && RvRange{0, kMaxSetting}.contains(index));
    std::string text = context.string();
    std::vector<std::string>& texts = context.target().table().crosstabData;
    // The list grows to reach the index but never shrinks: index 4 on a list of two gives five
    // entries, with 2 and 3 empty.
    texts.resize(std::max(texts.size(), static_cast<size_t>(index) + 1));
    texts[static_cast<size_t>(index)] = std::move(text);
    layOutNow(context.shown);
}

// `changed` names the list that gets the text; none when the crosstab only becomes dynamic.
void redefine(Context& context, std::string_view changed, const std::string& text) {
    const RvCrosstabDef& crosstab = crosstabOf(context.shown);
    // The lists that the statement does not name keep their present source. A change of
    // "crosstab.rows" passes on the current columns and values with the new rows. The texts are
    // copies, so they stay valid while the crosstab is rebuilt.
    const auto listOf = [&](std::string_view name, const RvAttr& present) {
        return changed == name ? text : std::string{rvSourceOf(present)};
    };
    const std::string columns = listOf("crosstab.columns", crosstab.columns);
    const std::string rows = listOf("crosstab.rows", crosstab.rows);
    const std::string values = listOf("crosstab.values", crosstab.values);
    rvRequire(rvCrosstabRedefine(context.shown, {columns, rows, values}, !changed.empty()));
    rvSelectClear(context.shown);
    // The objects may have been replaced, so the context has to look up its target again before
    // the next statement uses it.
    context.findTarget();
}

void setCrosstabList(Context& context, const RvAttribute& attribute) {
    redefine(context, attribute.name, context.string());
}

// "crosstab.dynamic=yes" and "crosstab.ignorenew=no" ask for the same thing. The opposite values
// are refused, and so is either statement on a crosstab that is dynamic already, so there is no
// way back from here.
void makeDynamic(Context& context, const RvAttribute& attribute) {
    const bool wasDynamic = crosstabOf(context.target()).dynamic;
    rvRequire(context.boolean() == (attribute.name == "crosstab.dynamic") && !wasDynamic);
    redefine(context, {}, {});
}

// Written to the target's crosstab and to the shown one, which are the same object without
// redirection.
void setSourceNames(Context& context, const RvAttribute&) {
    RvCrosstabDef& crosstab = crosstabOf(context.target());
    crosstab.sourceNames = context.string();
    crosstabOf(context.shown).sourceNames = crosstab.sourceNames;
    context.carriesOver = true;
}

// The statements after it would address another set of objects.
void setStaticMode(Context& context, const RvAttribute&) {
    const bool on = context.boolean();
    rvRequire(rvCrosstabDefinition(context.shown) != nullptr);
    rvCrosstabSetStatic(context.shown, on);
    context.carriesOver = context.stopped = true;
}

// Attributes that need more than a plain assignment, in alphabetical order. An attribute that is
// not listed goes to assign. A setter that serves several names tells them apart by
// attribute.name.
constexpr RvWord<Setter> kSetters[] = {
    {"crosstab.columns", setCrosstabList},
    {"crosstab.dynamic", makeDynamic},
    {"crosstab.ignorenew", makeDynamic},
    {"crosstab.rows", setCrosstabList},
    {"crosstab.sourcenames", setSourceNames},
    {"crosstab.staticmode", setStaticMode},
    {"crosstab.values", setCrosstabList},
    {"detail.text", setSectionText},
    {"font.bias", setFontBias},
    {"footer.text", setSectionText},
    {"header.text", setSectionText},
    {"horizontalscrollposition", scrollAcross},
    {"horizontalscrollposition2", scrollAcross},
    {"horizontalscrollsplit", setSplit},
    {"print.preview", setPreview},
    {"print.preview.rulers", setRulers},
    {"print.preview.zoom", setPreviewZoom},
    {"processing", setProcessing},
    {"queryclear", clearQuery},
    {"querymode", setQueryMode},
    {"querysort", setQuerySort},
    {"readonly", setReadOnly},
    {"retrieve.asneeded", setAsNeeded},
    {"selected", setSelection},
    {"sparse", setSparse},
    {"storagepagesize", setPageSize},
    {"table.data.storage", setStorage},
    {"table.filter", setFilter},
    {"table.procedure", setSource},
    {"table.select", setSource},
    {"table.sort", setSort},
    {"timer_interval", setTimerInterval},
    {"verticalscrollposition", scrollDown},
    {"zoom", setZoom},
};

}  // namespace

// Band paths are tried first, then the name must be in the view's table. The setter from kSetters
// reads the value, and the attribute's after-effects follow once it has succeeded.
void rvModifyRecordView(RvModifyContext& context, std::string_view name) {
    RvInstance& view = context.target();
    if (const std::optional<RvBandPath> path = rvReadBandPath(view, name, context.tokens))
        return modifyBand(context, *path);

    const RvAttributeTable table = rvAttributesOf(view);
    rvRequire(table.find(name) != nullptr);
    const bool isCrosstabData = name == "table.crosstabdata";
    // An index in parentheses belongs only to "table.crosstabdata": "table.crosstabdata(3)=" gives
    // 3, and without parentheses the index is 0.
    const bool indexed = context.tokens.accept(RvTokenKind::Open) && isCrosstabData;
    const int index = indexed ? context.integer() : 0;
    rvRequire((!indexed || context.tokens.accept(RvTokenKind::Close)) && context.tokens.acceptSymbol("="));
    if (isCrosstabData)
        return setCrosstabData(context, index);

    const RvAttribute& attribute = context.modifiable(table, name);
    rvValueOfWord(kSetters, name).value_or(assign)(context, attribute);
    // The setter has stored the value by now, and the control is sent what is stored.
    if (attribute.has(RvRule::RichTextOnly))
        rvSendRichTextSetting(view, attribute);
    // Setting any "htmltable." attribute marks the HTML settings as present.
    if (attribute.prefix == "htmltable.")
        view.html.present = true;
    applyAfterEffects(context, attribute.after);
}
