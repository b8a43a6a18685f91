// The exports that write and read the values of items.
#include "bgraph/api/series_access.h"

namespace {

// Tells the shared helpers which export family called, as the two differ in how they store and in
// what they answer.
enum class Write { Insert, Set };

// Only inserting tells the position, and only setting tells why it failed.
int resultOf(Write write, int position) {
    // With position 4, an insert answers 4 and a set answers BGR_OK. An error code below
    // BGR_FAILED is raised to BGR_FAILED for an insert and passed through for a set.
    return write == Write::Insert ? std::max<int>(position, BGR_FAILED) : std::min<int>(position, BGR_OK);
}

int put(Write write, BgrGraph& graph, BgrSeries& series, int position, std::optional<BgrValue> category,
        BgrValue value) {
    return write == Write::Insert ? graph.insertItem(series, position, std::move(category), std::move(value))
                                  : graph.setItem(series, position, std::move(category), std::move(value));
}

int putNumber(Write write, BgrGraphHandle graph, int number, int position, double value, const char* category) {
    return bgrChangeSeriesData(graph, number, [&](BgrGraph& model, BgrSeries& series) -> int {
        // In a scatter graph a single number can be inserted but not set.
        if (write == Write::Set && model.isScatter())
            return BGR_FAILED;
        // A null category means that none was given, which is not the same as an empty text.
        const auto label = category ? std::optional{BgrValue{category}} : std::nullopt;
        return resultOf(write, put(write, model, series, position, label, BgrValue{value}));
    });
}

int putPoint(Write write, BgrGraphHandle graph, int number, int position, const double* numbers, int kind) {
    return bgrChangeSeriesData(graph, number, [&](BgrGraph&, BgrSeries& series) -> int {
        // The codes returned here bypass resultOf, so an insert reports them unchanged. The record
        // version below sends its codes through resultOf, where an insert loses the detail.
        if (kind != BGR_KIND_XY && kind != BGR_KIND_XYZ)
            return BGR_BAD_DATA_KIND;
        if (kind == BGR_KIND_XYZ && write == Write::Insert)
            return BGR_UNSUPPORTED_DATA_KIND;
        if (!numbers)
            return BGR_FAILED;
        const auto store = write == Write::Insert ? bgrInsertPoint : bgrSetPoint;
        // The first number is the x and the second the value. For BGR_KIND_XYZ the third number is
        // not read.
        return resultOf(write, store(series, position, BgrValue{numbers[0]}, BgrValue{numbers[1]}));
    });
}

// Empties both the x and the value but keeps the item, so the items after it keep their positions.
// A missing item counts as done and gives the position back; only a position below 1 fails.
int makeNull(BgrSeries& series, int position) {
    if (position < 1)
        return BGR_FAILED;
    if (BgrItem* item = series.items.find(position))
        item->x = item->value = {};
    return position;
}

int putRecords(Write write, BgrGraph& graph, BgrSeries& series, int position, std::span<const BgrObjectData> records) {
    const auto isNull = [](const BgrObjectData& record) { return (record.flags & BGR_DATA_IS_NULL) != 0; };
    const bool hasNull = std::ranges::any_of(records, isNull);
    // One null record empties the whole item at a positive position. Negative positions come here
    // as well and makeNull refuses them. From here on, a null record implies position 0.
    if (position < 0 || (hasNull && position > 0))
        return makeNull(series, position);

    const bool isPair = records.size() == BGR_KIND_XY;
    const auto valueOf = [&](const BgrObjectData& record) {
        return isNull(record) ? BgrValue{} : bgrValueFromRecord(record);
    };
    // An empty optional means a record that can't be converted, while a null record gives a
    // present but null value. With a single record both lines read the same one, so
    // BGR_BAD_SECOND_RECORD can only come from a pair.
    const std::optional<BgrValue> first = valueOf(records.front());
    const std::optional<BgrValue> value = valueOf(records.back());
    if (!first || !value)
        return first ? BGR_BAD_SECOND_RECORD : BGR_BAD_FIRST_RECORD;
    // A scatter point needs both x and value. A single record gets through only if it is null, and
    // it then stores an empty point.
    if (graph.isScatter() && !isPair)
        return hasNull ? bgrSetPoint(series, position, {}, {}) : BGR_FAILED;
    // Both axes must accept the types before anything is stored. A single record has no category,
    // so a null value stands in for it.
    if (!graph.admit(isPair ? *first : BgrValue{}, *value))
        return BGR_TYPE_REFUSED;
    // A null in either record makes the stored value null, but a category given in the first
    // record is kept.
    return put(write, graph, series, position, isPair ? first : std::nullopt, hasNull ? BgrValue{} : *value);
}

int putRecords(Write write, BgrGraphHandle graph, int number, int position, const BgrObjectData* records, int kind) {
    return bgrChangeSeriesData(graph, number, [&](BgrGraph& model, BgrSeries& series) -> int {
        if (kind != BGR_KIND_VALUE && kind != BGR_KIND_XY)
            return resultOf(write, BGR_BAD_DATA_KIND);
        if (!records)
            return resultOf(write, BGR_BAD_FIRST_RECORD);
        // The kind doubles as the number of records, so the caller must pass that many. The other
        // overload relies on this when it takes a length of BGR_KIND_XY for a pair.
        return resultOf(write, putRecords(write, model, series, position, {records, static_cast<size_t>(kind)}));
    });
}

const BgrItem* findItem(const BgrGraph& graph, int number, int position) {
    const BgrSeries* series = graph.data.series(number);
    return series ? series->items.find(position) : nullptr;
}

// The category comes from the graph's data, as it can depend on the position, and the value from
// the item. Other parts give null, so callers that accept BGR_ITEM_SERIES must handle it
// themselves.
const BgrValue* findPart(const BgrGraph& graph, int number, int position, int part) {
    const BgrItem* item = findItem(graph, number, position);
    if (item && part == BGR_ITEM_CATEGORY)
        return graph.data.categoryOf(*item, position);
    return item && part == BGR_ITEM_VALUE ? &item->value : nullptr;
}

}  // namespace

int RV_API BGR_GetItemCount(BgrGraphHandle graph, int series) {
    return bgrReadSeries(graph, series, [](const BgrSeries& found) { return found.items.count(); });
}

int RV_API BGR_InsertItem(BgrGraphHandle graph, int series, int position, double value, const char* category) {
    return putNumber(Write::Insert, graph, series, position, value, category);
}

int RV_API BGR_InsertItemDouble(BgrGraphHandle graph, int series, int position, const double* numbers, int kind) {
    return putPoint(Write::Insert, graph, series, position, numbers, kind);
}

int RV_API BGR_InsertItemObData(BgrGraphHandle graph, int series, int position, const BgrObjectData* records,
                                int kind) {
    return putRecords(Write::Insert, graph, series, position, records, kind);
}

int RV_API BGR_SetItem(BgrGraphHandle graph, int series, int position, double value, const char* category) {
    return putNumber(Write::Set, graph, series, position, value, category);
}

int RV_API BGR_SetItemDouble(BgrGraphHandle graph, int series, int position, const double* numbers, int kind) {
    return putPoint(Write::Set, graph, series, position, numbers, kind);
}

int RV_API BGR_SetItemObData(BgrGraphHandle graph, int series, int position, const BgrObjectData* records, int kind) {
    return putRecords(Write::Set, graph, series, position, records, kind);
}

int RV_API BGR_DeleteItem(BgrGraphHandle graph, int series, int item) {
    return bgrChangeSeriesData(
        graph, series, [&](BgrGraph&, BgrSeries& found) { return found.items.remove(item) ? BGR_OK : BGR_FAILED; });
}

int RV_API BGR_SetItemNull(BgrGraphHandle graph, int series, int item) {
    // makeNull answers the position, which resultOf turns into BGR_OK for a set.
    return bgrChangeSeriesData(
        graph, series, [&](BgrGraph&, BgrSeries& found) { return resultOf(Write::Set, makeNull(found, item)); });
}

int RV_API BGR_ItemIsNull(BgrGraphHandle graph, int series, int item) {
    // Whatever can't be found counts as null: an item without a value, a missing item and, through
    // the last argument, a missing series.
    return bgrReadSeries(
        graph, series, [&](const BgrSeries& found) -> int { return !found.items.findValue(item); }, TRUE);
}

double RV_API BGR_GetItemNumber(BgrGraphHandle graph, int series, int item, int part) {
    const auto read = [&](const BgrGraph& model) -> double {
        if (part == BGR_ITEM_SERIES && findItem(model, series, item))
            return series;
        const BgrValue* value = findPart(model, series, item, part);
        // A missing item or part gives 0, which the caller can't tell from a stored 0;
        // BGR_ItemIsNull tells them apart for values.
        return value ? value->amountAt(item) : 0;
    };
    return bgrRead(graph, read, 0.0);
}

const char* RV_API BGR_GetItemString(BgrGraphHandle graph, int series, int item, int part) {
    // The series is looked up for each part, so an unknown series gives null even when the
    // category is asked for.
    const char* name = BGR_GetSeriesName(graph, series);
    if (!name || part == BGR_ITEM_SERIES)
        return name;
    if (part == BGR_ITEM_CATEGORY)
        return BGR_GetCategoryLabel(graph, item);
    return bgrRead<const char*>(graph, [&](const BgrGraph& model) {
        const BgrValue* value = findPart(model, series, item, part);
        // Only text values have a string; numbers and dates give null and are not formatted.
        return value && value->text() ? value->text()->c_str() : nullptr;
    });
}

int RV_API BGR_GetItemDateTime(BgrGraphHandle graph, int series, int item, int part, const VmDateTime** record) {
    return bgrRead(graph, [&](const BgrGraph& model) -> int {
        if (part == BGR_ITEM_SERIES && findItem(model, series, item))
            return series;
        const BgrValue* value = findPart(model, series, item, part);
        if (!value || !record)
            return BGR_FAILED;
        *record = value->dateTime();
        // A value that holds no date has already set *record to null when BGR_FAILED is returned.
        return *record ? BGR_OK : BGR_FAILED;
    });
}

int RV_API BGR_ValidItemDataType(BgrGraphHandle graph, int axis, int type) {
    return bgrChange(graph, [&](BgrGraph& model) -> int {
        // Both numbers are checked first because axis is used as an index and both are cast to
        // enums.
        if (!bgrIsAxis(axis) || !bgrIsDataType(type))
            return FALSE;
        const BgrDataType before = model.axes()[axis].dataType;
        const bool admitted = model.admit(static_cast<BgrAxisKind>(axis), static_cast<BgrDataType>(type));
        // This is more than a question: admit may change the axis's data type. The types are
        // compared because the answer of admit alone doesn't show that, and a changed type marks
        // the data as real.
        if (model.axes()[axis].dataType != before)
            model.dataMode = BgrDataMode::Real;
        return admitted;
    });
}
