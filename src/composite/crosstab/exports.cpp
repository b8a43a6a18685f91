// The exported entry points that generate a crosstab's presentation from its crosstab object.
#include <recordview/crosstab.h>

#include "base/strings.h"
#include "common/scope.h"
#include "composite/crosstab/generate.h"
#include "model/composite_objects.h"
#include "model/names.h"
#include "model/objects.h"
#include "services/crosstab.h"
#include "services/enter.h"
#include "services/frame.h"

namespace {

// Over the source rows that a retrieve kept, else over the definition's own table, which then is the source.
HWND generate(RvInstance& view, RvHandle* generated, bool dynamic) {
    RvCrosstabDef* crosstab = rvFindCrosstabObject(view);
    if (!crosstab)
        return nullptr;
    const std::shared_ptr<RvTableDesc> kept = rvCrosstabSourceTable(view);
    const std::shared_ptr<RvTableDesc> shown = kept ? view.exchangeTable(kept) : nullptr;
    const ScopeExit back{[&] {
        if (shown)
            view.exchangeTable(shown);
    }};
    view.modeFlags.set(RvMode::CrosstabFilling);
    const ScopeExit filled{[&] { view.modeFlags.clear(RvMode::CrosstabFilling); }};
    const RvTableDesc& source = view.table();
    if (!dynamic && source.rowCount() < 1)
        return nullptr;
    const std::optional<RvCrosstabExprs> exprs = rvCrosstabCompile(view, source, *crosstab);
    if (!exprs)
        return nullptr;
    const RvCrosstabCells cells =
        dynamic ? rvCrosstabPlaceholders(view, source, *exprs) : rvCrosstabCalculate(view, *exprs, true);
    std::optional<RvCrosstabPresentation> presentation =
        rvCrosstabGenerate(view, source, *crosstab, *exprs, cells, dynamic);
    if (!presentation)
        return nullptr;
    if (dynamic)
        crosstab->dynamic = true;
    if (cells.overflow)
        rvSystemMessageBox(view, rvMessageLoad(RvString::CrosstabTooWide));
    RvInstance& made = *presentation->view;
    const HWND window = rvOpenWindow(made, {.style = WS_POPUP});
    if (window && generated)
        *generated = made.handle();
    return window;
}

HWND enter(RvHandle definition, RvHandle* generated, bool dynamic) {
    if (generated)
        *generated = nullptr;
    return rvEnter(RvInstance::fromHandle(definition), {.nested = RvWhenNested::Leave},
                   [&](RvInstance& view) { return generate(view, generated, dynamic); });
}

}  // namespace

HWND RV_API rvCrosstabDef(RvHandle definition, RvHandle* generated) {
    return enter(definition, generated, false);
}

HWND RV_API rvCrosstabDefDynamic(RvHandle definition, RvHandle* generated) {
    return enter(definition, generated, true);
}
