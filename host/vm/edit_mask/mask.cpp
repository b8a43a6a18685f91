// Masks as pure functions.
#include "vm/edit_mask/mask.h"

#include <kfvm/edit_mask.h>

#include <new>

#include "common/text.h"
#include "vm/value/text_sink.h"

namespace vm {

std::unique_ptr<Mask> makeMask(std::string_view mask, int kind) {
    switch (kind) {
    case VM_MASK_TEXT: return makeTextMask(mask);
    case VM_MASK_NUMBER:
    case VM_MASK_DECIMAL: return makeNumberMask(mask);
    case VM_MASK_DATE:
    case VM_MASK_TIME:
    case VM_MASK_DATETIME: return makeDateMask(mask, kind);
    default: return nullptr;
    }
}

bool isFreeText(std::string_view mask, int kind) {
    // makeTextMask refuses a mask without a place to type in, so vmEditMaskIsValid has to ask
    // about this case first.
    return kind == VM_MASK_TEXT && trim(mask).empty();
}

}  // namespace vm

int VM_API vmEditMaskIsValid(const char* mask, int kind) try {
    return vm::isFreeText(textOf(mask), kind) || vm::makeMask(textOf(mask), kind);
} catch (const std::bad_alloc&) {
    return 0;
}

int VM_API vmEditMaskFormat(char* buffer, int size, const char* mask, int kind, const char* value) {
    // The sink stands outside the try block so that the handler can still write to it.
    vm::TextSink out{buffer, size};
    try {
        const std::unique_ptr<vm::Mask> made = textOf(value).empty() ? nullptr : vm::makeMask(textOf(mask), kind);
        // An empty value, an invalid mask and a value that the mask cannot hold all end in the
        // value's own text, so a number mask given "abc" shows "abc".
        out.put(made && made->setValue(value) ? made->text() : textOf(value));
    } catch (const std::bad_alloc&) {
        out.put(textOf(value));
    }
    return out.length();
}
