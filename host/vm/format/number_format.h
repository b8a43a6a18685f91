// Applies display formats to numbers.
#pragma once

#include "vm/format/codes.h"
#include "vm/value/digits.h"
#include "vm/value/text_sink.h"

namespace vm {

// What the placeholders of a section ask of the number.
struct NumberLayout {
    explicit NumberLayout(Section section);

    int wholePlaces = 0;
    int requiredWhole = 0;
    int fractionPlaces = 0;
    int requiredFraction = 0;
    int requiredExponent = 0;
    int scalePower = 0;
    bool grouped = false;
    bool scientific = false;
};

// Answers the colour.
uint32_t formatNumber(TextSink& out, const void* format, Digits number);

}  // namespace vm
