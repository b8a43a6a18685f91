// Stands in for the server's character-set library: a numeric is given the decimal's text, its precision and scale.
#include <cstdio>
#include <cstring>

#include "recording.h"

namespace {

int context;
bool refuse = false;

struct Format {
    unsigned char reserved[136];
    int dataType, format, maximumLength, scale, precision, reserved2, count;
    unsigned char reserved3[8];
};

}  // namespace

SERVER_STANDIN_API void standinRefuseConversions(int on) {
    refuse = on != 0;
}

SERVER_STANDIN_API int qs_ctx_global(int version, void** out) {
    *out = &context;
    return version == 1100 ? 1 : 0;
}

SERVER_STANDIN_API int qs_convert(void* given, Format* source, const void* text, Format* destination, void* numeric,
                                  int) {
    if (refuse || given != &context || source->dataType != 0 || source->format != 1 || destination->dataType != 17)
        return 0;
    std::snprintf(static_cast<char*>(numeric), 35, "%s (%d,%d)", static_cast<const char*>(text), destination->precision,
                  destination->scale);
    return 1;
}
