// The settings and texts of a rich-text RecordView. Its control holds them once it has a window, and the definition
// until then.
#pragma once

#include <string>
#include <string_view>

#include "model/attributes/attribute.h"
#include "model/band.h"

// Both take one of the "richtext." attributes.
int rvRichTextSetting(RvInstance& view, const RvAttribute& setting);
void rvSendRichTextSetting(RvInstance& view, const RvAttribute& setting);

// The section is the header, the footer or the detail, which is current again afterwards.
std::string rvRichTextSection(RvInstance& view, RvBandKind section);
void rvSetRichTextSection(RvInstance& view, RvBandKind section, const std::string& text);
