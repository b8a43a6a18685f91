// Reads the attributes of an object statement.
#pragma once

#include "compiler/attribute_reader.h"

// Adds what every kind has without a field of its own: the band and the slide-up word.
class RvObjectReader : public RvAttributeReader {
public:
    RvObjectReader(RvCompileContext& context, RvObject& object);

    void readObjectValue(const RvAttribute& attribute);
    RvBand& band() const { return band_ ? *band_ : *context_.view.detail; }

private:
    RvObject& object_;
    RvBand* band_ = nullptr;
};

RvObject& rvCompileColumn(RvCompileContext& context);

// The text of the code table through which a check box shows its values.
std::string rvCheckBoxValues(const RvCheckBoxSettings& checkBox);
