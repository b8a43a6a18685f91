/*
 * Answers crosstab questions with false, null or an empty list and leaves the view as it is,
 * except that rvCrosstabCalcData still gives it a table.
 */
#include "services/crosstab.h"

#include "model/instance.h"

bool rvCrosstabIsValueColumn(RvInstance&, int, int) {
    return false;
}

bool rvCrosstabMatchSource(RvInstance&, int, int, int, std::string_view) {
    return false;
}

RvInstance* rvCrosstabDefinition(const RvInstance&) {
    return nullptr;
}

bool rvCrosstabIsStatic(const RvInstance&) {
    return false;
}

// Stores nothing, so rvCrosstabIsStatic goes on answering false even after a call with true.
void rvCrosstabSetStatic(RvInstance&, bool) {}

std::vector<RvObject*> rvCrosstabCarryOver(RvInstance&, const RvObject&) {
    return {};
}

bool rvCrosstabRecalculate(RvInstance&) {
    return false;
}

bool rvCrosstabRedefine(RvInstance&, const RvCrosstabLists&, bool) {
    return false;
}

void rvCrosstabDropSource(RvInstance&) {}

std::shared_ptr<RvTableDesc> rvCrosstabSourceTable(const RvInstance&) {
    return nullptr;
}

void rvCrosstabDropSourceRows(RvInstance&) {}

// Calculates nothing: the result goes to the view as it comes, moved so that no further share of
// the table is counted here.
void rvCrosstabCalcData(RvInstance& view, std::shared_ptr<RvTableDesc> result) {
    view.exchangeTable(std::move(result));
}
