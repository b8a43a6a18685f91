// Puts a new object into a definition.
#pragma once

#include <memory>

#include "compiler/context.h"

// The fields of a rich-text definition go into its lists and not into the band.
RvObject& rvPlaceObject(RvCompileContext& context, RvBand& band, std::shared_ptr<RvObject> object);

// Makes the report wide enough for the object, its border included. True when it had to grow.
bool rvGrowReportWidth(RvInstance& view, const RvObject& object);

// Gives the field's display formats the type of the values that it shows.
void rvTypeFormats(const RvTableSpec& table, RvFieldObject& field);
