// The print settings that the control reads and changes, its units, and the sections in which it fires events.
#include <recordview/rich_text.h>

#include <map>

#include "api/rich_text/bridge.h"
#include "model/units.h"
#include "window/paint/context.h"

namespace {

const char* textOrNull(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

// The sections that are open, by their areas, with the handle of the instance, which leads nowhere once it has ended.
std::map<const void*, RvHandle>& openSections() {
    static std::map<const void*, RvHandle> sections;
    return sections;
}

// The control measures in thousandths of an inch or of a centimetre, as its creation data says; margins in base
// units or pixels travel in thousandths of a centimetre, at the screen's resolution.
bool controlMeasures(const RvInstance& view) {
    return view.units == RvUnits::ThousandthsInch || view.units == RvUnits::ThousandthsCentimetre;
}

int32_t toControl(const RvInstance& view, int32_t margin, bool across) {
    if (controlMeasures(view))
        return margin;
    const RvUnits metric = RvUnits::ThousandthsCentimetre;
    return across ? rvScreenUnitsX(view.metrics, metric, rvScreenPixelsX(view.metrics, view.units, margin))
                  : rvScreenUnitsY(view.metrics, metric, rvScreenPixelsY(view.metrics, view.units, margin));
}

int32_t fromControl(const RvInstance& view, int32_t margin, bool across) {
    if (controlMeasures(view))
        return margin;
    const RvUnits metric = RvUnits::ThousandthsCentimetre;
    return across ? rvScreenUnitsX(view.metrics, view.units, rvScreenPixelsX(view.metrics, metric, margin))
                  : rvScreenUnitsY(view.metrics, view.units, rvScreenPixelsY(view.metrics, metric, margin));
}

}  // namespace

int RV_API rvrte_print_info(HWND window, RvRtePrintInfo* info) {
    if (!info)
        return 0;
    return rvRichTextEnter(window, 0, [&](RvInstance& view) {
        RvRichTextBridge& bridge = view.state<RvRichTextBridge>();
        const RvPrintSettings& print = view.print;
        bridge.documentName = print.documentName.value_or("");
        bridge.pageRange = print.pageRange.value_or("");
        const uint8_t unused[4] = {info->unused[0], info->unused[1], info->unused[2], info->unused[3]};
        *info = RvRtePrintInfo{
            .pageRange = textOrNull(bridge.pageRange),
            .documentName = textOrNull(bridge.documentName),
            .device = textOrNull(bridge.device),
            .port = textOrNull(bridge.port),
            .marginLeft = toControl(view, print.marginLeft, true),
            .marginRight = toControl(view, print.marginRight, true),
            .marginTop = toControl(view, print.marginTop, false),
            .marginBottom = toControl(view, print.marginBottom, false),
            .copies = static_cast<uint16_t>(print.copies),
            .pageParity = static_cast<uint16_t>(print.pageRangeInclude),
            .paperSize = static_cast<uint16_t>(print.paperSize),
            .paperSource = static_cast<uint16_t>(print.paperSource),
            .orientation = static_cast<uint16_t>(print.orientation),
            .collate = view.modeFlags.has(RvMode::PrintCollate) ? 1U : 0U,
            .printingMore = bridge.printingMore ? 1U : 0U,
            .keepSettings = view.modeFlags.has(RvMode::PrintPrompt) ? 1U : 0U,
            .noUserInterface = view.isQuiet() ? 1U : 0U,
        };
        std::copy(std::begin(unused), std::end(unused), info->unused);
        return 1;
    });
}

int RV_API rvrte_print_info_set(HWND window, const RvRtePrintInfo* info) {
    if (!info)
        return 0;
    return rvRichTextEnter(window, 0, [&](RvInstance& view) {
        view.print.orientation = info->orientation;
        view.print.paperSource = info->paperSource;
        view.print.paperSize = info->paperSize;
        view.modeFlags.set(RvMode::PrintPrompt, info->keepSettings != 0);
        if (info->documentName)
            view.print.documentName = info->documentName;
        return 1;
    });
}

int RV_API rvrte_print_info_set_margins(HWND window, const int32_t* margins) {
    if (!margins)
        return 0;
    return rvRichTextEnter(window, 0, [&](RvInstance& view) {
        RvPrintSettings& print = view.print;
        print.marginLeft = fromControl(view, margins[0], true);
        print.marginRight = fromControl(view, margins[1], true);
        print.marginTop = fromControl(view, margins[2], false);
        print.marginBottom = fromControl(view, margins[3], false);
        return 1;
    });
}

int RV_API rvrte_print_preview_set(HWND window, int on) {
    return rvRichTextEnter(window, 0, [&](RvInstance& view) {
        view.stateFlags.set(RvState::Paged, on != 0);
        return 1;
    });
}

int RV_API rvrte_printingmore_off(HWND window) {
    return rvRichTextEnter(window, 0, [](RvInstance& view) {
        view.state<RvRichTextBridge>().printingMore = false;
        return 1;
    });
}

int RV_API rvrte_print_cleanup(HWND window) {
    return rvRichTextEnter(window, 0, [](RvInstance& view) {
        rvFreeGdiCache(view);
        RvRichTextBridge& bridge = view.state<RvRichTextBridge>();
        view.printTime = {};
        bridge.device.clear();
        bridge.port.clear();
        return 1;
    });
}

int RV_API rvrte_set_units(HWND window, int unitsPerInch) {
    return rvRichTextEnter(window, 0, [&](RvInstance& view) {
        view.units = unitsPerInch == 1000 ? RvUnits::ThousandthsInch : RvUnits::ThousandthsCentimetre;
        return 1;
    });
}

// No jump is made: the calls of the section answer failure once the instance has ended, and closing the section
// tells the control so.
int RV_API rvrte_terminate_check(HWND window, void* area) {
    if (!area)
        return 0;
    return rvRichTextEnter(window, 0, [&](RvInstance& view) {
        auto& sections = openSections();
        std::erase_if(sections, [](const auto& each) { return !RvInstance::fromHandle(each.second); });
        sections[area] = view.handle();
        return 0;
    });
}

int RV_API rvrte_terminate_save(HWND, void* area) {
    return rvGuarded(0, [&] {
        auto& sections = openSections();
        const auto found = sections.find(area);
        if (found == sections.end())
            return 0;
        const RvInstance* view = RvInstance::fromHandle(found->second);
        sections.erase(found);
        return view && view->isAlive() ? 0 : 1;
    });
}
