// Appends imported rows to the primary buffer, converting and checking each text as the editor would.
#include <recordview/exchange.h>
#include <recordview/results.h>

#include <algorithm>
#include <cstdint>

#include "base/strings.h"
#include "common/clipboard.h"
#include "common/handles.h"
#include "data/order/aggregates.h"
#include "data/query/query_mode.h"
#include "data/rows/buffer.h"
#include "data/rows/refresh.h"
#include "data/rows/tab_order.h"
#include "data/values/code_tables.h"
#include "data/values/entry.h"
#include "model/column_object.h"
#include "model/instance.h"
#include "persist/import/import_prompt.h"
#include "persist/import/readers.h"
#include "services/editor.h"
#include "services/frame.h"
#include "services/persist.h"

namespace {

struct Range {
    int firstRow = 1, lastRow = kRvImportToTheEnd;
    int firstColumn = 1, lastColumn = 0, target = 1;
};

bool askToContinue(const RvInstance& view) {
    const std::string text = rvMessageLoad(RvString::ImportValidation);
    return MessageBoxA(nullptr, text.c_str(), rvMessageTitle(view).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDYES;
}

// Computed and blob columns take no imported text.
bool receives(const RvColumnDesc& column) {
    return !column.compute && !rvIsBlob(column.type) && !column.isDestroyed();
}

// Zero or the code that ends the import.
int fillRow(RvInstance& view, RvImportSource& source, const Range& range, int row) {
    std::string item;
    for (int j = 1; j < range.firstColumn; ++j) {
        if (const int result = source.nextItem(item); result != 0)
            return result == RvImportSource::kNoItem ? 0 : result;
    }
    const int columns = view.table().columnCount();
    for (int j = range.firstColumn, t = range.target; j <= range.lastColumn && t <= columns; ++j, ++t) {
        while (t <= columns && !receives(view.table().columns[t]))
            ++t;
        if (t > columns)
            break;
        if (const int result = source.nextItem(item); result != 0)
            return result == RvImportSource::kNoItem ? 0 : result;
        if (item.empty())
            continue;
        if (view.inQueryMode()) {
            rvQuerySetCriteriaText(view, item, row, t);
            continue;
        }
        const std::optional<std::string> data = rvCodeTableToData(view, item, t);
        const RvConversion conversion =
            rvTextToValue(view, data, row, t, view.table().columns[t].object.as<RvColumn>());
        if (!conversion.accepted) {
            if (view.isQuiet())
                return kRvImportStopped;
            const bool goOn = askToContinue(view);
            view.checkAlive();
            if (!goOn)
                return kRvImportStopped;
            continue;
        }
        if (conversion.value)
            rvBufferSetItem(view, row, t, rvViewOf(*conversion.value));
    }
    return 0;
}

long importFrom(RvInstance& view, RvOpenedImport opened, const Range& range) {
    if (!opened.source)
        return opened.error;
    RvImportSource& source = *opened.source;
    if (view.isAlive())
        rvSetItemFromText(view);
    const bool wasEmpty = view.table().rowCount() == 0;
    int rows = 0;
    int result = 0;
    const bool query = view.inQueryMode();
    for (int64_t r = range.firstRow; result == 0 && r <= range.lastRow; ++r) {
        // Query mode fills the criteria row of the same number and adds none.
        const int64_t criteria = rvFirstCriteriaRow(view) + r - 1;
        if (query && criteria >= view.table().rows->count())
            break;
        const int index = query ? static_cast<int>(criteria) : view.table().rows->count();
        RvRow& row = query ? view.table().rows->row(index) : rvSetInitialValues(view);
        result = fillRow(view, source, range, index);
        if (!query) {
            row.flags.set(RvRowFlag::New);
            row.flags.set(RvRowFlag::Modified);
        }
        if (result != 0)
            break;
        ++rows;
        if (r < range.lastRow)
            result = source.nextRow();
    }
    if (!query) {
        rvAggrTableChanged(view);
        rvResetRowPictures(view);
    }
    rvRelayoutRows(view);
    InvalidateRect(view.window, nullptr, TRUE);
    // Rows that arrive in an empty RecordView get the editor that a retrieve would have given them.
    if (wasEmpty && !query && view.table().rowCount() > 0 && !view.hasStyle(RVS_NO_UI))
        rvEditShowAtCurrent(view, 0, std::max(rvTabOrder(view).current, 0), true);
    UpdateWindow(view.window);
    view.checkAlive();
    return result == 0 || result == RvImportSource::kNoRow ? rows : result;
}

// Zero when the columns fit.
int clip(const RvInstance& view, Range& range) {
    const int columns = view.table().columnCount();
    const int most = columns - range.target + range.firstColumn;
    if (range.lastColumn <= 0 || range.lastColumn > most)
        range.lastColumn = most;
    return range.firstColumn > range.lastColumn ? kRvImportBadRange : 0;
}

}  // namespace

long rvImportText(RvInstance& view, std::string_view text) {
    Range range;
    if (const int result = clip(view, range); result != 0)
        return result;
    return importFrom(view, rvOpenImportText(std::string{text}, 1), range);
}

long rvImport(RvInstance& view, LPARAM lParam) {
    const WaitCursor wait;
    if (lParam == 0) {
        const std::optional<std::string> file = rvImportFilePrompt(view);
        if (!file)
            return 0;
        const RvImportRequest chosen{file->c_str(), RV_IMPORT_FILE, 1, 0, 1, 0, 1};
        return rvImport(view, reinterpret_cast<LPARAM>(&chosen));
    }
    const auto* request = reinterpret_cast<const RvImportRequest*>(lParam);
    Range range{request->firstRow, request->lastRow > 0 ? request->lastRow : kRvImportToTheEnd,
                std::max<int>(request->firstColumn, 1), request->lastColumn, std::max<int>(request->targetColumn, 1)};
    range.firstRow = std::max(range.firstRow, 1);
    if (const int result = clip(view, range); result != 0)
        return result;
    const std::string source = request->source ? request->source : "";
    switch (request->kind) {
    case RV_IMPORT_TEXT: return importFrom(view, rvOpenImportText(source, range.firstRow), range);
    case RV_IMPORT_FILE: return importFrom(view, rvOpenImportFile(source, range.firstRow, view.window), range);
    case RV_IMPORT_CLIPBOARD: {
        std::optional<std::string> text = clipboardText(view.window);
        if (!text)
            return kRvImportNoText;
        return importFrom(view, rvOpenImportText(std::move(*text), range.firstRow), range);
    }
    default: return kRvImportBadKind;
    }
}
