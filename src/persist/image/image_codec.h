// A compiled definition as an image: every structure one block, every pointer the id of its block. Structures reached
// twice are written once. Caches (aggregate lists, dependencies, name indexes, code tables) are written empty and
// rebuilt when the image is read; handles and connection settings are never written.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "persist/image/image_blocks.h"

class RvDefinition;
struct RvInstance;

std::string rvWriteImage(const RvDefinition& definition, RvImageForm form, bool otherByteOrder = false);

// A new, unpublished instance. Throws RvDamagedData for an image that is damaged, cut short or not of that form.
std::shared_ptr<RvInstance> rvReadImage(std::string_view image, RvImageForm form, void* ownerContext);
