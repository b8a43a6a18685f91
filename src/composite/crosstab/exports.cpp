// The exported entry points that generate a crosstab's presentation from its crosstab object, change its lists, and
// order its source rows.
#include <recordview/crosstab.h>

#include "base/strings.h"
#include "common/scope.h"
#include "composite/crosstab/generate.h"
#include "composite/crosstab/model.h"
#include "model/composite_objects.h"
#include "model/names.h"
#include "model/objects.h"
#include "services/crosstab.h"
#include "services/enter.h"
#include "services/frame.h"

namespace {

// The models that a crosstab compiled and that no modify has used yet.
struct Models {
    // Each model is owned here from its building until take moves it out. The entries are
    // pointers, so the address given to a caller stays valid when the vector grows or other
    // entries are erased.
    std::vector<std::unique_ptr<RvCrosstabModel>> open;

    // Hands the model over, if it is one of these.
    std::unique_ptr<RvCrosstabModel> take(const RvCrosstabModel* model) {
        // The search compares addresses and never reads through the pointer, so a null or an
        // already taken model simply yields null.
        const auto found = std::ranges::find(open, model, &std::unique_ptr<RvCrosstabModel>::get);
        if (found == open.end())
            return nullptr;
        // Ownership moves out before the erase, which would otherwise destroy the model.
        std::unique_ptr<RvCrosstabModel> taken = std::move(*found);
        open.erase(found);
        return taken;
    }
};

// The handle is written only once the window exists; without one the caller keeps the null that
// enter stored.
HWND publish(RvCrosstabPresentation& presentation, RvHandle* generated) {
    RvInstance& made = *presentation.view;
    const HWND window = rvOpenWindow(made, {.style = WS_POPUP});
    if (window && generated)
        *generated = made.handle();
    return window;
}

// Over the source rows that a retrieve kept, else over the definition's own table, which then is the source.
HWND generate(RvInstance& view, RvHandle* generated, bool dynamic) {
    RvCrosstabDef* crosstab = rvFirstCrosstabObject(view);
    if (!crosstab)
        return nullptr;
    // These three outlive the block below, because the steps after it need the results but must
    // run once the source scope has ended.
    std::optional<RvCrosstabPresentation> presentation;
    std::optional<RvCrosstabExprs> exprs;
    bool overflow = false;
    // The scope keeps the crosstab's own table while it installs the source.
    const RvInstance* definition = rvCrosstabDefinition(view);
    const RvTableSpec& own = definition ? definition->table() : view.table();
    {
        const RvCrosstabSourceScope installed{view};
        const RvTableDesc& source = installed.source();
        // A static presentation takes its combinations from the data, so without source rows there
        // is nothing to lay out. A dynamic one goes on with placeholders.
        if (!dynamic && source.rowCount() < 1)
            return nullptr;
        exprs = rvCrosstabCompile(view, source, *crosstab);
        if (!exprs)
            return nullptr;
        // Only the combinations matter for the layout, so the static calculation leaves the result
        // rows empty. With 2 row expressions, 3 values and 4 combinations, the cells describe 2 +
        // 3 * 4 = 14 columns.
        const RvCrosstabCells cells =
            dynamic ? rvCrosstabPlaceholders(view, source, *exprs) : rvCrosstabCalculate(view, *exprs, true);
        overflow = cells.overflow;
        presentation = rvCrosstabGenerate(view, source, *crosstab, *exprs, cells, dynamic, {},
                                          rvCrosstabOwnPatterns(definition ? *definition : view, own, source, *exprs));
    }
    if (!presentation)
        return nullptr;
    // With the crosstab's own table back, which may be what the looks come from.
    rvCrosstabCarryOwnLooks(*presentation->view, view, *exprs);
    // Set only after generation succeeded, so a failed attempt leaves the object unchanged. A
    // static generation does not clear it.
    if (dynamic)
        crosstab->dynamic = true;
    // The presentation is still published after the message, just without the combinations that
    // were left out.
    if (overflow)
        rvSystemMessageBox(view, rvMessageLoad(RvString::CrosstabTooWide));
    return publish(*presentation, generated);
}

// Clears the caller's handle before anything can be refused, so every path that returns no window
// also leaves no stale handle.
template <class Body>
HWND enter(RvHandle crosstab, RvHandle* generated, Body&& body) {
    if (generated)
        *generated = nullptr;
    return rvEnter(RvInstance::fromHandle(crosstab), {.nested = RvWhenNested::Leave}, body);
}

// The model is looked up in the state of the crosstab's own instance, so it must have been built
// with that instance compiling. Taking it uses it up: it is destroyed when the lambda returns,
// even if the modification fails, and a second call with it gets null.
HWND modify(RvHandle crosstab, RvHandle* generated, RvCrosstabModel* handed, bool dynamic) {
    return enter(crosstab, generated, [&](RvInstance& view) -> HWND {
        const std::unique_ptr<RvCrosstabModel> model = view.state<Models>().take(handed);
        if (!model)
            return nullptr;
        std::optional<RvCrosstabPresentation> presentation = rvCrosstabModifyPresentation(view, *model, dynamic);
        return presentation ? publish(*presentation, generated) : nullptr;
    });
}

// The expression that the context names, compiled against the source columns.
struct SortExpressions {
    // Kept between comparisons, since a sort asks for many pairs and compiling for each would be
    // wasteful. The pointer serves only to tell whether the table changed.
    const RvTableDesc* source = nullptr;
    std::string texts;
    std::optional<RvCrosstabExprs> exprs;

    const RvCrosstabExprs* over(const RvInstance& view, const RvTableDesc& table, const RvCrosstabDef& crosstab) {
        std::string now;
        // The line break after each text keeps the lists apart: without it, "ab" with "c" and "a"
        // with "bc" would give the same key.
        for (const RvAttr* list : {&crosstab.columns, &crosstab.rows, &crosstab.values})
            now += std::string{rvSourceOf(*list)} + '\n';
        if (source != &table || texts != now) {
            source = &table;
            texts = std::move(now);
            // A failed compilation is remembered as well, so texts that do not compile are not
            // tried again for each pair.
            exprs = rvCrosstabCompile(view, table, crosstab);
        }
        return exprs ? &*exprs : nullptr;
    }
};

// Whatever cannot be compared gives 0, so such rows count as equal. The columns take precedence
// when both modes are set.
int32_t compareRows(RvInstance& view, const RvCrosstabSortContext& context, LONG first, LONG second) {
    const RvCrosstabDef* crosstab = rvFindCrosstabObject(view);
    if (!crosstab || (!context.columnsMode && !context.rowsMode))
        return 0;
    const RvCrosstabSourceScope installed{view};
    const RvTableDesc& source = installed.source();
    const RvCrosstabExprs* exprs = view.state<SortExpressions>().over(view, source, *crosstab);
    // Callers count rows from 1 while the evaluation counts from 0, so row 1 is evaluated as 0
    // below.
    if (!exprs || first < 1 || second < 1 || first > source.rowCount() || second > source.rowCount())
        return 0;
    const std::vector<RvAttr>& list = context.columnsMode ? exprs->columns : exprs->rows;
    const size_t level = context.columnsMode ? context.columnLevel : context.rowLevel;
    if (level >= list.size())
        return 0;
    // Column expressions are typed as row expressions too, so a date column read as it is stays a
    // date and is ordered by its parts.
    const RvColumnType type = rvCrosstabValueType(list[level], source, true);
    return rvCrosstabCompareValues(rvCrosstabEvaluate(view, list[level], type, first - 1),
                                   rvCrosstabEvaluate(view, list[level], type, second - 1));
}

}  // namespace

HWND RV_API rvCrosstabDef(RvHandle definition, RvHandle* generated) {
    return enter(definition, generated, [&](RvInstance& view) { return generate(view, generated, false); });
}

HWND RV_API rvCrosstabDefDynamic(RvHandle definition, RvHandle* generated) {
    return enter(definition, generated, [&](RvInstance& view) { return generate(view, generated, true); });
}

// The returned pointer is only borrowed: the compiling instance, which is the mapped one when no
// compiler is given, keeps the model until a modify takes it.
RvCrosstabModel* RV_API rvCrosstabBuildModel(RvHandle mapped, const char* columns, const char* rows, const char* values,
                                             RvHandle compiler) {
    RvInstance* compiling = compiler ? RvInstance::fromHandle(compiler) : RvInstance::fromHandle(mapped);
    if (!columns || !rows || !values || !compiling)
        return nullptr;
    return rvEnter(
        RvInstance::fromHandle(mapped), {.nested = RvWhenNested::Leave}, [&](RvInstance& view) -> RvCrosstabModel* {
            // The entry covers the mapped instance only; the compiling one may be another and is
            // pinned for as long as its state is used.
            const RvPin pin{*compiling};
            std::unique_ptr<RvCrosstabModel> model = rvCrosstabMakeModel(view, *compiling, {columns, rows, values});
            if (!model)
                return nullptr;
            return compiling->state<Models>().open.emplace_back(std::move(model)).get();
        });
}

HWND RV_API rvCrosstabModifyDynamic(RvHandle crosstab, RvHandle* generated, RvCrosstabModel* model) {
    return modify(crosstab, generated, model, true);
}

HWND RV_API rvCrosstabModifyStatic(RvHandle crosstab, RvHandle* generated, RvCrosstabModel* model) {
    return modify(crosstab, generated, model, false);
}

int32_t RV_API rvCrosstabSortCmp(const RvCrosstabSortContext* context, LONG first, LONG second) {
    if (!context)
        return 0;
    // A refused or failed entry also reports the rows as equal.
    return rvEnter(RvInstance::fromHandle(context->crosstab),
                   {.nested = RvWhenNested::Leave, .refused = 0, .failed = 0},
                   [&](RvInstance& view) { return compareRows(view, *context, first, second); });
}
