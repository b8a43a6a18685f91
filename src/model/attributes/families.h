// The families of attributes that the tables are put together from.
#pragma once

#include "model/attributes/attribute.h"
#include "model/graph_object.h"

struct RvColumnDesc;

void rvAddFontAttributes(RvAttributeTable& table, RvFont& font, RvValueForm widthForm, Flags<RvAfter> after);
void rvAddGraphAttributes(RvAttributeTable& table, RvGraph& graph);
void rvAddColumnAttributes(RvAttributeTable& table, RvColumn& column);
void rvAddTableColumnAttributes(RvAttributeTable& table, RvColumnDesc& column);
