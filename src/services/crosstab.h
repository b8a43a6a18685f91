// What the lower folders ask of the crosstab.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

struct RvInstance;
struct RvObject;
struct RvTableDesc;

// Whether a result column carries that value, both counted from 1. For a secondary of a share its primary answers.
bool rvCrosstabIsValueColumn(RvInstance& view, int column, int value);
// The same, and the column's source values from that level on, joined, are the text.
bool rvCrosstabMatchSource(RvInstance& view, int column, int value, int level, std::string_view text);

// For retrieval.

// The kept description of the source columns, without rows; null until there is one.
std::shared_ptr<RvTableDesc> rvCrosstabSourceTable(const RvInstance& view);
// The same, and before the first retrieve the columns that the select would deliver, described by the database and
// kept from then on. Null without a transaction, or when the select cannot be described.
std::shared_ptr<RvTableDesc> rvCrosstabDescribeSource(RvInstance& view);
// Forgets the kept source rows, which a retrieve is about to replace.
void rvCrosstabDropSourceRows(RvInstance& view);
// Called with the source table and its rows installed. Computes the crosstab and installs the result table again.
void rvCrosstabCalcData(RvInstance& view, const std::shared_ptr<RvTableDesc>& result);

// For Describe and Modify.

// The hidden instance from which a dynamic crosstab is generated; null until there is one.
RvInstance* rvCrosstabDefinition(const RvInstance& view);
// In static mode, Describe and Modify work on the generated objects in place of the definition's.
bool rvCrosstabIsStatic(const RvInstance& view);
void rvCrosstabSetStatic(RvInstance& view, bool on);

// Gives the generated copies of an object of the definition its changed look, and answers them.
std::vector<RvObject*> rvCrosstabCarryOver(RvInstance& view, const RvObject& changed);
// Reads the kept source rows back and generates the crosstab from them; the caller sorts, groups and lays out.
// None kept counts as no rows. False, with the crosstab as it was, when they cannot be read.
bool rvCrosstabRecalculate(RvInstance& view);

struct RvCrosstabLists {
    std::string_view columns, rows, values;
};

// Compiles the lists against the source columns, makes the crosstab dynamic and gives it a new definition instance and
// no crosstab data. `keepLook` carries the formats of the old one over. False, with nothing changed, when a list does
// not compile or is empty, or the source cannot be described.
bool rvCrosstabRedefine(RvInstance& view, const RvCrosstabLists& lists, bool keepLook);
// Forgets the kept source table and its rows, which a new select makes worthless.
void rvCrosstabDropSource(RvInstance& view);
