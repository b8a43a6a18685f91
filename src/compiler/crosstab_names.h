// The names that a crosstab gives to the columns of its source.
#pragma once

#include <string>
#include <vector>

class RvDefinition;

// As they are written. Empty when one of them is invalid, reserved or repeated.
std::vector<std::string> rvCrosstabSourceNameList(const RvDefinition& definition);

// Gives the table's columns the source names, if there is exactly one for each.
void rvRebuildCrosstabNames(RvDefinition& definition);
