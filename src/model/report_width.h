// How wide a report is.
#pragma once

class RvDefinition;
struct RvObject;

// In the definition's units, without the border.
double rvDesignedRightEdge(const RvObject& object);

// Sets the report width to the rightmost edge of the objects as they were designed.
void rvComputeReportWidth(RvDefinition& definition);
