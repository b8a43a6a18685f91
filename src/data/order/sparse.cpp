#include "data/order/sparse.h"

#include "common/numbers.h"
#include "common/text.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "model/objects.h"
#include "services/window.h"

namespace {

struct SparseObjects {
    std::vector<RvObjectRef> objects;
};

RvObject* objectNamed(const RvInstance& view, std::string_view name) {
    if (name.empty() || !isDigit(name.front()))
        return view.findObject(name);
    const RvColumnDesc* column = view.table().findColumn(leadingNumber<int>(name));
    return column ? column->object.get() : nullptr;
}

// A value is shown again wherever the reader could not see the one above it.
bool followsOn(RvInstance& view, int row, int paintPass) {
    const RvTableDesc& table = view.table();
    if (row <= 0 || row >= table.rowCount() || row == table.firstVisibleRow)
        return false;
    const RvGroupBreak* breaks = table.rows->row(row).layout(table.layoutSlot).groupBreak.get();
    if (breaks && breaks->headerLevel && view.processing != RvProcessing::Crosstab)
        return false;
    const RvRowPlace place = rvRowPlace(view, row);
    const RvRowPlace above = rvRowPlace(view, row - 1);
    return (paintPass <= 1 || place.page == above.page) &&
           (view.groups.empty() || place.pageInGroup == above.pageInGroup);
}

bool sameItem(const RvTableDesc& table, int row, int number) {
    const RvColumnDesc* column = table.findColumn(number);
    if (!column || !table.rows->contains(row))
        return false;
    const auto item = [&](int index) {
        RvValue value = table.rows->value(table.rows->row(index), number);
        if (auto* moment = std::get_if<RvDateTime>(&value); moment && column->type != RvColumnType::DateTime)
            *moment = column->type == RvColumnType::Date ? moment->datePart() : moment->timePart();
        return value;
    };
    return item(row) == item(row - 1);
}

bool repeatsRowAbove(RvInstance& view, const RvObject& object, int row) {
    if (const auto* column = object.as<RvColumn>())
        return sameItem(view.table(), row, column->column);
    if (const auto* field = object.as<RvCompute>()) {
        const auto text = [&](int index) {
            return rvExprEvalFormatted(view, field->expression, field->format, index).text;
        };
        return text(row) == text(row - 1);
    }
    return true;
}

}  // namespace

const std::vector<RvObjectRef>& rvSparseObjects(const RvInstance& view) {
    if (!view.findState<SparseObjects>())
        rvResolveSparseObjects(view);
    return view.state<SparseObjects>().objects;
}

void rvResolveSparseObjects(const RvInstance& view) {
    std::vector<RvObjectRef>& objects = view.state<SparseObjects>().objects;
    for (const RvObjectRef& old : std::exchange(objects, {})) {
        if (RvObject* object = old.get())
            object->flags.clear(RvObjectFlag::Suppressed);
    }
    if (!view.sparseNames)
        return;
    for (const std::string_view name : split(*view.sparseNames, '\t')) {
        if (RvObject* object = objectNamed(view, name))
            objects.emplace_back(object);
    }
}

void rvSparseMarkRow(RvInstance& view, int row, int paintPass) {
    const std::vector<RvObjectRef> objects = rvSparseObjects(view);
    bool repeats = !objects.empty() && followsOn(view, row, paintPass);
    for (const RvObjectRef& reference : objects) {
        if (RvObject* object = reference.get()) {
            repeats = repeats && repeatsRowAbove(view, *object, row);
            object->flags.set(RvObjectFlag::Suppressed, repeats);
        }
    }
}
