// Saves a graph's data: one row of series, category and value for each item.
#include <kfvm/save_as.h>

#include "bgraph/api/live_graph.h"
#include "bgraph/dialogs/save_dialog.h"
#include "common/text.h"

namespace {

// The category and value columns get this width whatever the axis holds. The series column is
// measured from the labels instead.
constexpr int kValueWidth = 255;

// writeTable casts an axis' data type straight to a column type, so both sets of constants must
// agree number for number. The build stops here if one of them moves.
static_assert(int{VM_SAVE_CHAR} == BGR_DATA_STRING && int{VM_SAVE_NUMBER} == BGR_DATA_NUMBER &&
              int{VM_SAVE_DATETIME} == BGR_DATA_DATETIME && int{VM_SAVE_DATE} == BGR_DATA_DATE &&
              int{VM_SAVE_TIME} == BGR_DATA_TIME);

// The column has the axis' type. A value that is not of that type is missing, unless the column holds texts.
bool writeValue(VmTableWriter* writer, const BgrValue* value, const BgrAxis& axis) {
    if (!value || value->isNull())
        return false;
    if (axis.dataType == BgrDataType::String)
        return vmSaveAsValue(writer, bgrFormatValue(*value).text.c_str());
    if (axis.dataType == BgrDataType::Number)
        return value->number() && vmSaveAsValue(writer, value->number());
    if (!value->dateTime())
        return false;
    // The writer takes the address of a whole date and time, so the value is completed with
    // midnight where it has no time and kept in a local until the call returns.
    const VmDateTime moment = value->dateTime()->withTimeOrMidnight();
    return vmSaveAsValue(writer, &moment);
}

bool writeTable(VmTableWriter* writer, const BgrGraph& graph) {
    const BgrAxis& categories = graph.axis(BgrAxisKind::Category);
    const BgrAxis& values = graph.axis(BgrAxisKind::Value);
    // The column is as wide as the longest label plus one: labels of 4 and 11 characters give 12,
    // and a graph without series gives 1.
    size_t longestLabel = 0;
    for (const BgrSeries& series : graph.data.allSeries())
        longestLabel = std::max(longestLabel, series.label.size());
    bool written = vmSaveAsHeading(writer, graph.axis(BgrAxisKind::Series).label.c_str(),
                                   saturate<int>(longestLabel + 1), VM_SAVE_CHAR);
    // The test of written comes first in each step, so after one refused heading nothing more is
    // sent to the writer.
    for (const BgrAxis* axis : {&categories, &values})
        written =
            written && vmSaveAsHeading(writer, axis->label.c_str(), kValueWidth, static_cast<int>(axis->dataType));

    // Positions count from 1. The inner loop also tests written, so after a failure the remaining
    // series are passed over without output.
    for (const BgrSeries& series : graph.data.allSeries()) {
        for (int position = 1; written && position <= series.items.count(); ++position) {
            // A position without a value gives no row at all.
            if (const BgrItem* item = series.items.findValue(position)) {
                // Scatter items carry their own x. In other graphs the items at one position share
                // the category stored at that position.
                const BgrValue* category = graph.isScatter() ? &item->x : graph.data.categories().at(position);
                written = vmSaveAsValue(writer, series.label.c_str()) && writeValue(writer, category, categories) &&
                          writeValue(writer, &item->value, values);
            }
        }
    }
    return written;
}

}  // namespace

int RV_API BGR_SaveAs(BgrGraphHandle graph, const char* fileName, short format, unsigned short flags) {
    // The body needs the home window for the dialog as well as the graph, so it enters the live
    // graph instead of using bgrRead.
    return bgrEnter<int>(graph, BGR_FAILED, [&](const BgrLiveGraph& live) -> int {
        BgrSaveRequest request{std::string{textOf(fileName)}, format, (flags & BGR_SAVE_HEADINGS) != 0};
        // The dialog comes up only when there is neither a file name nor the clipboard as target.
        // It may alter the request, so the writer is opened from the request and not from the
        // arguments.
        if (request.fileName.empty() && format != VM_SAVE_CLIPBOARD &&
            !bgrSaveGraphDataDialog(live.home.parent, request))
            return BGR_CANCELLED;
        VmTableWriter* writer =
            vmSaveAsOpen(request.format, request.fileName.c_str(), request.headings ? VM_SAVE_HEADINGS : 0);
        if (!writer)
            return BGR_FAILED;
        // The table has a guard of its own inside that of bgrEnter. Leaving through the outer one
        // would skip vmSaveAsEnd and leave the writer open.
        const bool complete = rvGuarded(false, [&] { return writeTable(writer, live.graph); });
        return vmSaveAsEnd(writer, complete) ? BGR_OK : BGR_FAILED;
    });
}
