// How wide a report is.
#pragma once

class RvDefinition;

// Sets the report width to the rightmost edge of the objects as they were designed.
void rvComputeReportWidth(RvDefinition& definition);
