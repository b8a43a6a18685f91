// The exports that move and size objects and rows, and change the window's style.
#include <fmt/format.h>
#include <recordview/objects.h>

#include <algorithm>

#include "common/numbers.h"
#include "common/text.h"
#include "data/rows/refresh.h"
#include "data/rows/tab_order.h"
#include "expr/dependencies.h"
#include "services/editor.h"
#include "services/enter.h"
#include "services/props.h"
#include "services/window.h"
#include "window/layout/column_width.h"
#include "window/scroll/scroll.h"

namespace {

// The number in "header[2]" or "trailer.1".
std::optional<int> numberAfter(std::string_view text, std::string_view prefix) {
    return startsWithNoCase(text, prefix) ? std::optional{leadingNumber<int>(text.substr(prefix.size()))}
                                          : std::nullopt;
}

RvGroup* groupNumbered(const RvInstance& view, std::optional<int> number) {
    return number && *number >= 1 && *number <= view.groupCount() ? view.groups[*number - 1].get() : nullptr;
}

RvBand* bandNamed(RvInstance& view, std::string_view name) {
    if (equalsNoCase(name, "detail"))
        return view.detail.get();
    if (equalsNoCase(name, "footer"))
        return view.footer.get();
    if (equalsNoCase(name, "summary"))
        return view.summary.get();
    if (equalsNoCase(name, "header"))
        return &view.header();
    if (equalsNoCase(name, "background"))
        return &view.backgroundBand();
    if (equalsNoCase(name, "foreground"))
        return &view.foregroundBand();
    if (const std::optional<int> number = numberAfter(name, "header["))
        return view.findHeader(*number);
    if (RvGroup* group = groupNumbered(view, numberAfter(name, "header.")))
        return &group->header;
    RvGroup* group = groupNumbered(view, numberAfter(name, "trailer."));
    return group ? &group->trailer : nullptr;
}

void moveObject(RvObject& object, RvBand& band, bool front) {
    band.objects.reserve(band.objects.size() + 1);
    band.add(object.band->remove(object));
    if (!front)
        std::rotate(band.objects.begin(), band.objects.end() - 1, band.objects.end());
}

}  // namespace

short RV_API rvPosition(HWND window, const char* name, const char* bandName, BOOL front) {
    return rvEnter(window, {RvWhenNested::Leave}, [&](RvInstance& view) -> short {
        RvObject* object = name && !view.isNested() ? view.findObject(name) : nullptr;
        if (!object || !object->band)
            return RV_BAD_ARGUMENT;
        rvRedrawObjectInRow(view, *object, kRvAllVisibleRows, true);
        RvBand* band = bandNamed(view, textOf(bandName));
        const bool hadSummary = !view.summary->objects.empty();
        moveObject(*object, band ? *band : *object->band, front);
        if (hadSummary == view.summary->objects.empty())
            rvRefreshLayout(view);
        else
            rvRecalcLayout(view);
        rvRedrawObjectInRow(view, *object, kRvAllVisibleRows, true);
        return RV_OK;
    });
}

short RV_API rvFitColumn(HWND window, short column, LONG rows, BOOL forPrinter, const char* extra) {
    return rvEnter(window, [&](RvInstance& view) -> short {
        const RvColumnDesc* desc = view.table().findColumn(column);
        const auto* object = desc ? desc->object.as<RvColumn>() : nullptr;
        if (!object)
            return RV_BAD_COLUMN;
        const int width = rvNaturalColumnWidth(view, *object, rows, forPrinter, textOf(extra));
        rvModifyText(view, fmt::format("#{}.width={}", column, width));
        return RV_OK;
    });
}

short RV_API rvSetDetailHeight(HWND window, LONG first, LONG last, LONG height) {
    return rvEnter(window, [&](RvInstance& view) -> short {
        const RvTableDesc& table = view.table();
        if (view.detail->heightAutosize || first < 1 || first > table.rowCount() || last < first)
            return RV_BAD_ARGUMENT;
        view.modeFlags.set(RvMode::RowHeights);
        for (int index = first - 1; index < std::min<int>(last, table.rowCount()); ++index) {
            RvRowLayout& layout = table.rows->row(index).layout(table.layoutSlot);
            layout.hasOwnHeight = true;
            layout.ownHeight = std::max<int>(height, 0);
        }
        rvRelayoutRows(view);
        rvEditReposition(view);
        rvRepaintNow(view);
        return RV_OK;
    });
}

short RV_API rvStyleChange(HWND window, DWORD style) {
    return rvEnter(window, [style](RvInstance& view) -> short {
        constexpr DWORD kScrollStyles = WS_HSCROLL | WS_VSCROLL | RVS_SPLIT_SCROLL;
        if (((std::exchange(view.style, style) ^ style) & kScrollStyles) != 0) {
            rvCreatePaneScrollBars(view);
            // The window's own vertical bar goes when there is to be none, or the panes bring one.
            if (!view.hasStyle(WS_VSCROLL) || rvPaneChild(view, RvPaneChild::VerticalBar))
                SetScrollRange(view.window, SB_VERT, 0, 0, TRUE);
            if (!view.hasStyle(WS_VSCROLL))
                view.modeFlags.clear(RvMode::VScrollShown);
            view.checkAlive();
        }
        rvRefreshLayout(view);
        rvInvalidate(view);
        return RV_OK;
    });
}
