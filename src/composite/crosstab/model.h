// A change of a crosstab's lists: the new lists, and which result columns of the crosstab as it was stand for the
// row and value expressions of the new ones, so that those keep their names and looks when it is generated again.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/scope.h"
#include "composite/crosstab/generate.h"
#include "services/crosstab.h"

struct RvCrosstabModel {
    // Whose result columns the mapping names: the definition that a dynamic crosstab is generated from, or the
    // crosstab itself. Once it has ended nothing is carried over.
    std::weak_ptr<RvInstance> mapped;
    RvCrosstabExprs exprs;  // The new lists, compiled against the source columns.
    // The result column of `mapped` that each new row and value expression was; 0 for a new one.
    std::vector<int> rowFrom, valueFrom;
    // The lengths of the old lists; all 0 when nothing matched.
    int oldRows = 0, oldColumns = 0, oldValues = 0;
    bool columnsChanged = false, valuesChanged = false, rowsChanged = false;
};

// Null without a crosstab object in `mapped`, or when a new list does not compile or is empty. The lists are
// compiled against the source that `compiler` keeps, or its own table, which then is the source.
std::unique_ptr<RvCrosstabModel> rvCrosstabMakeModel(RvInstance& mapped, RvInstance& compiler,
                                                     const RvCrosstabLists& lists);

// The crosstab's presentation for the model's lists, dynamic or over the source rows that it keeps, with the names
// and looks that the mapping carries over. The crosstab object takes the new lists. Null when there is no crosstab
// object, the presentation cannot be made or, for a static one, there are no source rows.
std::optional<RvCrosstabPresentation> rvCrosstabModifyPresentation(RvInstance& view, const RvCrosstabModel& model,
                                                                   bool dynamic);

// Gives a presentation generated for the crosstab's own lists the looks of the columns of the definition that it is
// generated from, or of its own when they are those of one combination of column values.
void rvCrosstabCarryOwnLooks(RvInstance& made, RvInstance& view, const RvCrosstabExprs& exprs);

// Installs the source rows that a retrieve kept as the crosstab's table, if there are any, for the length of a scope;
// without them the crosstab's own table is the source. The crosstab meanwhile works on itself, not on its definition.
class [[nodiscard]] RvCrosstabSourceScope : NonCopyable {
public:
    explicit RvCrosstabSourceScope(RvInstance& view);
    ~RvCrosstabSourceScope();

    const RvTableDesc& source() const;

private:
    RvInstance& view_;
    std::shared_ptr<RvTableDesc> shown_;
    bool wasFilling_;
};
