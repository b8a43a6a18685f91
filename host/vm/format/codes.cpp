/*
 * Reads and copies compiled formats by walking their codes up to the End code, as a bare pointer
 * carries no length. A program must therefore end with that code.
 */
#include "vm/format/codes.h"

#include <kfvm/format.h>
#include <windows.h>

#include <algorithm>
#include <cstring>

namespace vm {

int storeProgram(void* buffer, int size, const Program& program) {
    const size_t bytes = std::span{program}.size_bytes();
    if (!buffer || size < 0 || static_cast<size_t>(size) < bytes)
        return VM_FORMAT_TOO_SMALL;
    std::memcpy(buffer, program.data(), bytes);
    return VM_FORMAT_OK;
}

std::optional<Section> findSection(const void* format, FormatKind kind, int index) {
    static constexpr Code kGeneral[] = {{Op::Kind}, {Op::General}, {Op::End}};
    const auto* code = static_cast<const Code*>(format);
    if (!code || code->op != Op::Kind || code->argument != static_cast<uint8_t>(kind))
        code = kGeneral;
    // Each round starts on Kind or NextSection, and the increment steps past either. In "0;0",
    // index 1 finds the second section, and index 2 nothing.
    for (; code->op != Op::End; --index) {
        const Code* first = ++code;
        while (code->op != Op::End && code->op != Op::NextSection)
            ++code;
        if (index == 0)
            return Section{first, code};
    }
    return std::nullopt;
}

Section firstSection(const void* format, FormatKind kind) {
    return findSection(format, kind, 0).value_or(Section{});
}

uint32_t colorOf(Section section) {
    const auto red = std::ranges::find(section, Op::Red, &Code::op);
    if (red == section.end())
        return VM_FORMAT_NO_COLOR;
    // The compiler emits the three intensities next to each other, so the first leads to the
    // others.
    const COLORREF color = RGB(red[0].argument, red[1].argument, red[2].argument);
    // A real color equal to the "no color" answer is replaced, or callers would take it for none.
    return color == VM_FORMAT_NO_COLOR ? COLORREF{VM_FORMAT_BLACK} : color;
}

}  // namespace vm

int VM_API vmFormatSize(const void* format) {
    const auto* first = static_cast<const vm::Code*>(format);
    if (!first)
        return 0;
    const vm::Code* last = first;
    while (last->op != vm::Op::End)
        ++last;
    // The End code is included.
    return static_cast<int>(std::span{first, last + 1}.size_bytes());
}
