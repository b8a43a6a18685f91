#include "persist/report/nested_rows.h"

#include "model/composite_objects.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "model/objects.h"
#include "persist/data/data_stream.h"
#include "persist/report/elements.h"
#include "persist/report/report_file.h"
#include "persist/storage/own_storage.h"
#include "services/crosstab.h"
#include "services/nesting.h"

namespace {

// Rows that came from a stream are numbered by their ids, which follow their place there and which they keep through
// sorting and filtering. Saved rows are numbered by their place, unless their ids travel with them.
int rowNumber(const RvInstance& view, int row, RvNestedRowsSide side) {
    const RvRowStore& rows = *view.table().rows;
    const bool byId =
        side == RvNestedRowsSide::Loading || (side == RvNestedRowsSide::SavingWithStatus && !view.isNested());
    if (byId && rows.contains(row) && rows.row(row).id > 0)
        return static_cast<int>(rows.row(row).id - 1);
    return row;
}

const RvReport* reportOf(const RvInstance& view) {
    const RvNestContext* context = view.findState<RvNestContext>();
    return context ? context->report.as<RvReport>() : nullptr;
}

int bandCodeOf(const RvReport& report) {
    return static_cast<int>(report.band->kind);
}

std::wstring streamName(RvInstance& parent, const RvReport& report, int row, const RvInstance& child,
                        RvNestedRowsSide side) {
    return rvFitElementName(rvNestedStreamName(RvNestedStream::Rows, rowNumber(parent, row, side), bandCodeOf(report),
                                               rvNestName(child),
                                               parent.isNested() ? rvNestNameLong(parent, side) : std::string{}));
}

// Reports outside the detail band are made by the layout for the rows where their band is drawn; those that always
// are, the first row's header and the last row's summary and footer, are made here as well.
bool isMadeFor(const RvInstance& parent, const RvReport& report, int row) {
    switch (report.band->kind) {
    case RvBandKind::Detail: return true;
    case RvBandKind::Header: return row == 0;
    case RvBandKind::Footer:
    case RvBandKind::Summary: return row == parent.table().rowCount() - 1;
    default: return false;
    }
}

}  // namespace

std::string rvNestName(const RvInstance& view) {
    std::string name;
    for (const RvInstance* level = &view; level && level->isNested(); level = rvNestParent(*level)) {
        const RvReport* report = reportOf(*level);
        if (!report)
            break;
        name += (name.empty() ? "" : "_") + std::to_string(report->nestIndex);
    }
    return name;
}

std::string rvNestNameLong(const RvInstance& view, RvNestedRowsSide side) {
    std::string name;
    for (const RvInstance* level = &view; level && level->isNested(); level = rvNestParent(*level)) {
        const RvInstance* parent = rvNestParent(*level);
        const RvNestContext* context = level->findState<RvNestContext>();
        if (!parent || !context)
            break;
        name += (name.empty() ? "" : "_") + std::to_string(int64_t{rowNumber(*parent, context->attachedRow, side)} + 1);
    }
    return name;
}

bool rvSaveNestedRows(IStorage& nested, RvInstance& parent, RvNestedRowsSide side) {
    if (!parent.modeFlags.has(RvMode::HasNestedReports))
        return true;
    const RvPin pin{parent};
    const std::vector<RvReport*> reports = parent.objectsOf<RvReport>();
    for (int row = 0; row < parent.table().rowCount(); ++row) {
        for (RvReport* report : reports) {
            if (isMadeFor(parent, *report, row)) {
                rvNestCreateChild(parent, *report, row, true);
                parent.checkAlive();
            }
            const RvNestAttachment attachment{parent, *report, row};
            RvInstance* child = attachment.child();
            // A crosstab that has not been calculated for the row shows nothing, and has no source to keep.
            if (!child || (child->processing == RvProcessing::Crosstab && !rvCrosstabSourceTable(*child)))
                continue;
            if (!rvWriteStream(nested, streamName(parent, *report, row, *child, side).c_str(),
                               rvEncodeDataStream(*child, RvRowStatusMode::Off)) ||
                !rvSaveDropChildRows(nested, *child, side) || !rvSaveNestedRows(nested, *child, side)) {
                return false;
            }
        }
    }
    return true;
}

ComPtr<IStorage> rvCopySavedNestedRows(IStorage& nested) {
    ComPtr<IStorage> copy = rvCreateMemoryStorage();
    return copy && rvCopyStorage(nested, *copy.Get()) ? copy : nullptr;
}

bool rvLoadSavedNestedRows(RvInstance& parent, const RvReport& report, int row, RvInstance& child) {
    const RvSavedNestedRows* saved = rvNestRoot(parent).findState<RvSavedNestedRows>();
    if (!saved || !saved->storage)
        return false;
    const ComPtr<IStorage> storage = saved->storage;
    const std::string parentName = parent.isNested() ? rvNestNameLong(parent, RvNestedRowsSide::Loading) : "";
    rvLoadNestedData(*storage.Get(), child, rvNestName(child), parentName, bandCodeOf(report),
                     rowNumber(parent, row, RvNestedRowsSide::Loading));
    return true;
}
