// Opening an inspection, and its walks over regions, objects and columns.
#include <ranges>

#include "api/inspect/caller_blocks.h"
#include "base/pool.h"
#include "common/numbers.h"
#include "model/composite_objects.h"
#include "model/units.h"
#include "persist/report/report_file.h"
#include "services/crosstab.h"

namespace {

RvInfoObject firstObjectOf(const RvBand& band) {
    return band.objects.empty() ? nullptr : band.objects.front().get();
}

RvInfoRegion regionOf(const RvBand& band, RvInfoRegionKind kind, int number = 0) {
    return {.firstObject = firstObjectOf(band),
            .height = band.height,
            .kind = static_cast<uint16_t>(kind),
            .number = static_cast<uint16_t>(number),
            .pointer = rvInfoSource(band.pointer),
            .color = rvInfoSource(band.color),
            .autosize = band.heightAutosize};
}

RvInfoRegion withBreaks(RvInfoRegion region, const RvGroup& group, const RvCallerBlocks& blocks) {
    auto* texts = blocks.make<RvInfoSource>(group.by.size() * sizeof(RvInfoSource));
    std::ranges::transform(group.by, texts, [](const RvAttr& by) { return rvInfoSource(by); });
    region.by = texts;
    region.byCount = static_cast<uint16_t>(group.by.size());
    return region;
}

std::vector<RvInfoRegion> regionsOf(const RvDefinition& definition, const RvCallerBlocks& blocks) {
    std::vector<RvInfoRegion> regions;
    if (definition.background)
        regions.push_back(regionOf(*definition.background, RV_REGION_BACKGROUND));
    for (const auto& header : definition.headers)
        regions.push_back(regionOf(*header, RV_REGION_HEADER, header->index));
    for (int number = 0; const auto& group : definition.groups) {
        RvInfoRegion& region =
            regions.emplace_back(withBreaks(regionOf(group->header, RV_REGION_GROUP_HEADER, ++number), *group, blocks));
        region.sort = blocks.sortList(group->sort);
        region.newPage = group->newPage;
        region.resetPageCount = group->resetPageCount;
    }
    regions.push_back(regionOf(*definition.detail, RV_REGION_DETAIL));
    int trailer = 0;
    for (auto group = definition.groups.rbegin(); group != definition.groups.rend(); ++group)
        regions.push_back(withBreaks(regionOf((*group)->trailer, RV_REGION_GROUP_TRAILER, ++trailer), **group, blocks));
    regions.push_back(regionOf(*definition.summary, RV_REGION_SUMMARY));
    regions.push_back(regionOf(*definition.footer, RV_REGION_FOOTER));
    if (definition.foreground)
        regions.push_back(regionOf(*definition.foreground, RV_REGION_FOREGROUND));
    return regions;
}

const RvInfoRegion* currentRegion(const RvInfoContext& context) {
    return static_cast<const RvInfoRegion*>(vmListItem(context.regions, context.nextRegion - 1));
}

RvInfoColumnDef describeColumn(const RvColumnDesc& column) {
    return {.name = rvInfoName(column.name),
            .dbName = rvInfoName(column.dbName),
            .validation = rvInfoSource(column.validation),
            .validationMessage = rvInfoSource(column.validationMessage),
            .values = rvInfoSource(column.values),
            .compute = rvInfoSource(column.compute),
            .initial = rvInfoSource(column.initial),
            .length = column.length - (column.type == RvColumnType::Char),
            .number = static_cast<int16_t>(column.number),
            .type = static_cast<uint16_t>(column.type),
            .key = column.flags.has(RvColumnFlag::Key),
            .update = column.flags.has(RvColumnFlag::Update),
            .criteriaDialog = column.flags.has(RvColumnFlag::CriteriaDialog),
            .identity = column.flags.has(RvColumnFlag::Identity),
            .updateWhereClause = !column.flags.has(RvColumnFlag::NotInWhereClause),
            .decimals = static_cast<uint8_t>(column.decimals)};
}

}  // namespace

void RV_API rvInfoBegin(RvHandle definition, RvInfoContext* context) {
    if (!context)
        return;
    *context = {.definition = definition, .nextColumn = -1};
    const bool opened = rvInspect(context, [&](RvInstance& given) {
        const RvCrosstabDef* crosstab = given.crosstabObject();
        RvInstance* inner = crosstab && crosstab->dynamic ? rvCrosstabDefinition(given) : nullptr;
        RvInstance& view = inner ? *inner : given;
        context->definition = inner ? inner->publish() : definition;
        context->pool = view.state<RvPool>().get();
        context->heap = vmHeapCreate(context->pool);
        const RvCallerBlocks blocks{*context};
        context->regions = blocks.list(regionsOf(view, blocks), [&](const RvInfoRegion& region) {
            return &(*blocks.make<RvInfoRegion>() = region);
        });
        return context->heap != nullptr;
    });
    if (!opened)
        rvInfoEnd(context);
}

void RV_API rvInfoEnd(RvInfoContext* context) {
    if (!context)
        return;
    if (context->heap && RvInstance::fromHandle(context->definition))
        vmHeapDestroy(context->pool, context->heap);
    *context = {};
}

BOOL RV_API rvInfoRegionFirst(RvInfoContext* context, RvInfoRegion* region) {
    if (context)
        context->nextRegion = 0;
    return rvInfoRegionNext(context, region);
}

BOOL RV_API rvInfoRegionNext(RvInfoContext* context, RvInfoRegion* region) {
    return region && rvInspect(context, [&](RvInstance&) {
               ++context->nextRegion;
               const RvInfoRegion* current = currentRegion(*context);
               if (!current)
                   return false;
               *region = *current;
               context->currentObject = current->firstObject;
               return true;
           });
}

RvInfoObject RV_API rvInfoGetFirstObject(RvInfoContext* context) {
    return rvInspect(context, [&](RvInstance&) -> RvInfoObject {
        const RvInfoRegion* current = currentRegion(*context);
        return context->currentObject = current ? current->firstObject : nullptr;
    });
}

RvInfoObject RV_API rvInfoGetNextObject(RvInfoContext* context) {
    return rvInspect(context, [&](RvInstance&) -> RvInfoObject {
        const RvInfoObject current = context->currentObject;
        if (!current)
            return nullptr;
        const RvObjectList& objects = current->band->objects;
        const auto next = std::ranges::find(objects, current, [](const auto& object) { return object.get(); }) + 1;
        return context->currentObject = next < objects.end() ? next->get() : nullptr;
    });
}

short RV_API rvInfoGetObjectType(RvInfoContext*, RvInfoObject object) {
    return object ? static_cast<short>(object->kind) : -1;
}

BOOL RV_API rvInfoGetFirstColumn(RvInfoContext* context, RvInfoColumnDef* column) {
    if (context)
        context->nextColumn = 1;
    return rvInfoGetNextColumn(context, column);
}

BOOL RV_API rvInfoGetNextColumn(RvInfoContext* context, RvInfoColumnDef* column) {
    if (!column)
        return FALSE;
    return rvInspect(context, [&](RvInstance& view) {
        for (int number = std::max<int>(context->nextColumn, 1);
             const RvColumnDesc* next = view.table().findColumn(number); ++number) {
            if (next->isBlob() || next->isDestroyed())
                continue;
            *column = describeColumn(*next);
            context->nextColumn = static_cast<int16_t>(number + 1);
            return true;
        }
        return false;
    });
}

const char* RV_API rvInfoSparse(RvInfoContext* context) {
    return rvInspect(context, [](RvInstance& view) { return rvInfoSource(view.sparseNames); });
}

const void* RV_API rvInfoTableExtract(RvHandle definition) {
    const RvInstance* view = RvInstance::fromHandle(definition);
    return view ? &view->table() : nullptr;
}

short RV_API rvInfoProcessType(RvHandle definition) {
    const RvInstance* view = RvInstance::fromHandle(definition);
    return view ? static_cast<short>(view->processing) : 0;
}

LONG RV_API rvInfoGetRVWidth(HWND window) {
    return rvEnter(window, {RvWhenNested::Leave, 0, 0}, [](RvInstance& view) {
        return rvUnitsToPixelsX(
            view, view.print.columns > 1 ? scaleBy(view.print.columnsWidth, view.print.columns, 1) : view.reportWidth);
    });
}

void RV_API rvInfoSetLRFFileName(RvHandle definition, const WCHAR* file, DWORD) {
    rvEnter(RvInstance::fromHandle(definition), {RvWhenNested::Leave, {}, {}}, [&](RvInstance& view) {
        RvReportSource& source = view.state<RvReportSource>();
        if (file && source.fileName.empty() && !source.storage)
            source.fileName = file;
        return true;
    });
}
