/*
 * Changes the rows in the store and keeps the counters beside them, without painting or firing
 * events itself. Both forms of rvAppendRow build a row in the table's store and pass it to one
 * helper, and a new row is such a row that gets the New flag afterwards. The storage mode and the
 * counts of deleted and modified rows go through the data owner's rows instead, which sharers have
 * in common.
 */
#include "data/rows/buffer.h"

#include <algorithm>

#include "common/text.h"
#include "data/query/query_mode.h"
#include "data/rows/share.h"
#include "data/values/conversion.h"
#include "model/instance.h"
#include "model/nesting.h"

namespace {

struct Counters {
    uint32_t rowSetVersion = 0;
    int fetchedRows = 0;
};

RvRow& appendMade(RvInstance& view, std::unique_ptr<RvRow> row) {
    // A nested report's row counts on the nest root, so one total covers every level. Rows made in
    // query mode are left out.
    if (view.isNested() && !view.inQueryMode())
        ++rvFetchedRowCount(rvNestRoot(view));
    return view.table().rows->append(std::move(row));
}

RvValue initialValue(const RvColumnDesc& column) {
    if (!column.initial || column.compute || column.isDestroyed() || column.type == RvColumnType::Timestamp)
        return {};
    const std::string& text = *column.initial;
    const bool isChar = column.type == RvColumnType::Char;
    if (equalsNoCase(text, "null"))
        return {};
    // A length of 10 gives nine spaces. The lower bound of 0 keeps a length of 0 from turning into
    // a huge size_t.
    if (equalsNoCase(text, "spaces"))
        return isChar ? RvValue{std::string(static_cast<size_t>(std::max(column.length - 1, 0)), ' ')} : RvValue{};
    if (equalsNoCase(text, "empty"))
        return isChar ? RvValue{std::string{}} : RvValue{};
    if (equalsNoCase(text, "today"))
        return rvIsDateOrTime(column.type) ? RvValue{rvFitDateTime(RvDateTime::now(), column.type)} : RvValue{};
    // Text that does not convert to the column's type leaves the item null instead of failing the
    // insert.
    return rvValueFromText(text, column.type, column.decimals).value_or(RvValue{});
}

}  // namespace

RvRow& rvAppendRow(RvInstance& view, std::span<const RvValueView> values) {
    return appendMade(view, view.table().rows->makeRow(values));
}

RvRow& rvAppendRow(RvInstance& view, std::span<const RvValue> values) {
    return appendMade(view, view.table().rows->makeRow(values));
}

void rvBufferSetItem(RvInstance& view, int row, int column, const RvValueView& value, RvBuffer buffer) {
    // Update runs on the primary, so its keys are the ones that count.
    const RvColumnDesc* desc = rvDataOwner(view).table().findColumn(column);
    RvRowStore& store = *view.table().rows;
    store.change(store.row(row, buffer), column, value, desc && desc->flags.has(RvColumnFlag::Key));
}

void rvBufferDeleteRow(RvInstance& view, int index) {
    RvRowStore& store = *view.table().rows;
    RvRow& row = store.row(index);
    if (row.isNew() || !view.table().updateTable || view.inQueryMode()) {
        store.take(RvBuffer::Primary, index, 1);
        return;
    }
    // The reference to the row is used after the move, so the store must keep the row object at
    // its address.
    store.move(RvBuffer::Primary, index, 1, RvBuffer::Delete, store.count(RvBuffer::Delete));
    row.flags.set(RvRowFlag::Removed);
    row.dropOleCells();
}

RvRow& rvSetInitialValues(RvInstance& view) {
    const RvTableDesc& table = view.table();
    std::vector<RvValue> values;
    if (!view.inQueryMode()) {
        for (int number = 1; number <= table.columnCount(); ++number)
            values.push_back(initialValue(*table.findColumn(number)));
    }
    RvRow& row = rvAppendRow(view, values);
    row.flags.set(RvRowFlag::New);
    return row;
}

void rvSetStorageMode(RvInstance& view, RvStorageMode mode) {
    RvInstance& owner = rvDataOwner(view);
    RvRowStore& store = rvDataRows(owner);
    store.setStorageMode(mode);
    // Read back from the store, because the mode reached can differ from the one asked for.
    const bool onDisk = store.storageMode() == RvStorageMode::Disk;
    owner.table().diskStorage = onDisk;
    for (const auto& secondary : rvShareSecondaries(owner))
        secondary->table().diskStorage = onDisk;
}

// The functions above do not raise this, so code that calls them must, as rvInsertRow and
// rvDeleteRow do.
uint32_t& rvRowSetVersion(const RvInstance& view) {
    return view.state<Counters>().rowSetVersion;
}

int& rvFetchedRowCount(RvInstance& root) {
    return root.state<Counters>().fetchedRows;
}

int rvDeletedCount(RvInstance& view) {
    return rvDataRows(view).count(RvBuffer::Delete);
}

int rvModifiedCount(RvInstance& view) {
    const RvRowStore& store = rvDataRows(view);
    return static_cast<int>(std::ranges::count_if(store.rows(RvBuffer::Primary), &RvRow::isModified) +
                            std::ranges::count_if(store.rows(RvBuffer::Filter), &RvRow::isModified));
}
