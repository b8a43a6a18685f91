// Row data read into host values, and host values written into the row buffers, for the steps of a property path
// that end on buffer contents. Subscripts are as the script gave them, rows and columns counting from 1; null stands
// for none. Each answers on the step, or fails it.
#pragma once

#include <vector>

#include "api/properties/step.h"

using RvSubscripts = const std::vector<uint32_t>*;

void rvPropReadData(RvPropStep& step, RvInstance& view, RvSubscripts subscripts, const RvObjectHandle& handle);
void rvPropReadColumn(RvPropStep& step, RvInstance& view, RvSubscripts subscripts, const RvObjectHandle& handle);
void rvPropReadCompute(RvPropStep& step, RvInstance& view, RvSubscripts subscripts, const RvObjectHandle& handle);
void rvPropReadSelected(RvPropStep& step, RvInstance& view, const RvObjectHandle& handle);

void rvPropWriteData(RvPropStep& step, RvInstance& view, RvSubscripts subscripts, RvObjectHandle handle,
                     const VmValue& value);
void rvPropWriteColumn(RvPropStep& step, RvInstance& view, RvSubscripts subscripts, RvObjectHandle handle,
                       const VmValue& value);
void rvPropWriteSelected(RvPropStep& step, RvInstance& view, RvObjectHandle handle, const VmValue& value);

// The table column of a column step.
int rvHandleColumn(const RvObjectHandle& handle);
// The buffer that the handle's words chose.
RvBuffer rvHandleBuffer(const RvObjectHandle& handle);
