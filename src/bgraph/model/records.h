// Graphs and axes to and from the records that callers exchange, and the copying of settings between graphs.
#pragma once

#include <optional>

#include "bgraph/model/graph.h"

// The texts of the record point into the axis.
void bgrAxisToRecord(const BgrAxis& axis, BgrAxisRecord& record);
void bgrAxisFromRecord(BgrGraph& graph, BgrAxisKind kind, const BgrAxisRecord& record);

// Nothing when the record names no graph type. Its percentages and angles are taken as they are.
std::optional<BgrGraph> bgrGraphFromRecord(const BgrGraphRecord& record);

// Type, spacing, title, legend, pie labels and sort orders.
void bgrGraphCopySettings(BgrGraph& target, const BgrGraph& source);
void bgrGraphCopy3D(BgrGraph& target, const BgrGraph& source);
void bgrGraphCopyAxis(BgrGraph& target, const BgrGraph& source, BgrAxisKind kind);
void bgrGraphCopyText(BgrGraph& target, const BgrGraph& source, BgrTextKind kind);
