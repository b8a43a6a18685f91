/*
 * Hands masks and values to the host as terminated copies and collects the formatted text in a
 * buffer that grows as needed.
 */
#include "base/edit_mask.h"

#include <kfvm/edit_mask.h>

#include "base/host_text.h"

// The kinds are cast straight to the host's numbers, so the two sets must stay in step.
static_assert(static_cast<int>(RvMaskKind::Text) == VM_MASK_TEXT &&
              static_cast<int>(RvMaskKind::Decimal) == VM_MASK_DECIMAL);

bool rvIsValidEditMask(std::string_view mask, RvMaskKind kind) {
    return vmEditMaskIsValid(std::string{mask}.c_str(), static_cast<int>(kind)) != 0;
}

std::string rvApplyEditMask(std::string_view mask, RvMaskKind kind, std::string_view value) {
    const std::string maskText{mask};
    const std::string valueText{value};
    return rvCollectText([&](char* buffer, int size) {
        vmEditMaskFormat(buffer, size, maskText.c_str(), static_cast<int>(kind), valueText.c_str());
    });
}
