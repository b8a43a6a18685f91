// Applies display formats to texts.
#include <kfvm/format.h>

#include <algorithm>

#include "common/text.h"
#include "vm/format/codes.h"
#include "vm/value/text_sink.h"

using namespace vm;

// Section 0 serves values and section 1 nulls; a null without its own section writes nothing.
uint32_t VM_API vmFormatString(char* buffer, int size, const void* format, const char* value, int isNull) {
    const bool null = isNull || !value;
    const Section section = findSection(format, FormatKind::String, null ? 1 : 0).value_or(Section{});
    const std::string_view text = null ? "" : value;
    std::string_view rest = text;
    // The places are counted beforehand so that the loop can tell which is the last. Three places
    // share out "abcde" as a, b and cde; with "ab" the third adds nothing. [general] writes the
    // whole text and takes nothing from the places.
    auto placesLeft = std::ranges::count(section, Op::Character, &Code::op);
    TextSink out{buffer, size};
    for (const Code code : section) {
        if (code.op == Op::Literal) {
            out.put(code.character());
        } else if (code.op == Op::General) {
            out.put(text);
        } else if (code.op == Op::Character) {
            // The last place takes all that is left, so that nothing is hidden.
            const std::string_view taken = rest.substr(0, --placesLeft > 0 ? 1 : rest.size());
            out.put(taken);
            rest.remove_prefix(taken.size());
        }
    }
    return colorOf(section);
}
