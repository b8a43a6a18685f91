// Unwinding a sampled stack by the call-frame information that GCC leaves for exceptions: the optimised build keeps
// no frame pointers, and Wine's libraries carry the same tables.
#include <algorithm>
#include <cstring>
#include <optional>

#include "sampler.h"

namespace {

constexpr uint8_t kOmitted = 0xFF;

// Reads the encodings of the tables, and refuses to read past their end.
class FrameReader {
public:
    // `address` is where the first byte of `bytes` lies in the sampled process, not here;
    // pointer() needs it for values that are relative to their own place.
    FrameReader(std::span<const uint8_t> bytes, size_t at, uintptr_t address)
        : bytes_{bytes}, at_{at}, address_{address} {}

    // Once false it stays false, as no method sets it again. Callers can therefore read several
    // fields in a row and test once at the end.
    bool ok() const { return ok_; }
    size_t at() const { return at_; }
    // The position just past the last byte is allowed, since an entry may end there. Anything
    // beyond keeps the old position and marks the reader as failed.
    void skipTo(size_t at) { at_ = at <= bytes_.size() ? at : (ok_ = false, at_); }

    // After a failure every read gives 0 and the position stands still, so loops over bytes come
    // to an end.
    uint8_t byte() { return ok_ && at_ < bytes_.size() ? bytes_[at_++] : (ok_ = false, 0); }
    // Little-endian: the bytes 34 12 read as word(2) give 0x1234.
    uint32_t word(int size) {
        uint32_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= uint32_t{byte()} << (8 * i);
        return value;
    }
    // Seven bits a byte, lowest first, while the top bit says that more follow: 90 01 gives 0x10 +
    // (1 << 7) = 144. Bits beyond the 32nd are dropped but their bytes are still consumed, which
    // keeps the following fields in step.
    uint32_t unsignedLeb() {
        uint32_t value = 0;
        for (int shift = 0; ok_; shift += 7) {
            const uint8_t next = byte();
            if (shift < 32)
                value |= uint32_t{next & 0x7Fu} << shift;
            if (!(next & 0x80))
                break;
        }
        return value;
    }
    int32_t signedLeb() {
        uint32_t value = 0;
        int shift = 0;
        uint8_t next = 0;
        do {
            next = byte();
            if (shift < 32)
                value |= uint32_t{next & 0x7Fu} << shift;
            shift += 7;
        } while (ok_ && (next & 0x80));
        // Bit 0x40 of the last byte is the sign, spread over the bits not yet filled. The single
        // byte 7C gives 0x7C with shift 7, then 0xFFFFFFFC, which is -4. At a shift of 32 or more
        // nothing is left to fill, and the shift itself would be undefined.
        if (shift < 32 && (next & 0x40))
            value |= ~uint32_t{0} << shift;
        return static_cast<int32_t>(value);
    }
    const char* text() {
        const size_t start = at_;
        while (ok_ && byte() != 0) {
        }
        // The ending zero was found inside the bytes, so the pointer is a complete C string. It
        // points into those bytes and lives no longer than they do.
        return ok_ ? reinterpret_cast<const char*>(&bytes_[start]) : "";
    }
    // A pointer in one of the encodings that the augmentation names.
    uint32_t pointer(uint8_t encoding) {
        // Taken before the value is read, because a relative pointer counts from the start of its
        // own field.
        const uintptr_t here = address_ + at_;
        uint32_t value = 0;
        // The low four bits choose the width and sign. The full-width forms are four bytes, as the
        // sampled programs are 32-bit.
        switch (encoding & 0x0F) {
        case 0x00:
        case 0x03:
        case 0x0B: value = word(4); break;
        case 0x01: value = unsignedLeb(); break;
        case 0x09: value = signedLeb(); break;
        case 0x02:
        case 0x0A:
            value = word(2);
            if ((encoding & 0x0F) == 0x0A)
                value = static_cast<uint32_t>(static_cast<int16_t>(value));
            break;
        default: ok_ = false;
        }
        // The sum wraps at 32 bits, which makes negative distances work: a field at 0x401000 that
        // holds 0xFFFFF000 gives 0x400000.
        if ((encoding & 0x70) == 0x10)
            value += here;
        return value;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t at_;
    uintptr_t address_;
    bool ok_ = true;
};

// What the frame entries of many functions share. `instructions` and `end` are offsets into the
// frame information, not addresses.
struct CommonEntry {
    uint32_t codeAlignment = 1;
    int32_t dataAlignment = -4;
    uint32_t returnRegister = FrameRegisters::kReturnAddress;
    uint8_t pointerEncoding = 0;
    bool augmented = false;
    size_t instructions = 0, end = 0;
};

// The common entry that a frame entry at `at` refers to, with `at` left at the entry's own fields.
std::optional<CommonEntry> commonEntryOf(FrameReader& reader, size_t& entryEnd) {
    const size_t start = reader.at();
    const uint32_t length = reader.word(4);
    // A length of 0 ends the table and 0xFFFFFFFF announces the 64-bit form, which is not read
    // here. In both cases `entryEnd` is left as the caller set it.
    if (length == 0 || length == 0xFFFFFFFF)
        return std::nullopt;
    // The length does not count its own four bytes.
    entryEnd = start + 4 + length;
    const size_t idAt = reader.at();
    // The id is the distance back from its own field to the common entry: a field at offset 0x34
    // with id 0x34 refers to offset 0. An id of 0 marks a common entry itself, which is no frame
    // entry, and one larger than `idAt` would point before the section.
    const uint32_t id = reader.word(4);
    if (!reader.ok() || id == 0 || id > idAt)
        return std::nullopt;
    const size_t fieldsAt = reader.at();

    CommonEntry common;
    reader.skipTo(idAt - id);
    const size_t commonStart = reader.at();
    common.end = commonStart + 4 + reader.word(4);
    // The entry reached must be a common one, and so carry the id 0.
    if (reader.word(4) != 0)
        return std::nullopt;
    const uint8_t version = reader.byte();
    const std::string_view augmentation = reader.text();
    // This old augmentation puts one more word before the alignments.
    if (augmentation.find("eh") != std::string_view::npos)
        reader.word(4);
    common.codeAlignment = reader.unsignedLeb();
    common.dataAlignment = reader.signedLeb();
    // The field was a single byte in version 1 and has a variable length since.
    common.returnRegister = version == 1 ? reader.byte() : reader.unsignedLeb();
    if (augmentation.starts_with('z')) {
        common.augmented = true;
        const uint32_t size = reader.unsignedLeb();
        const size_t dataEnd = reader.at() + size;
        // The letters say which fields follow, in order. Only the encoding of R is kept; the
        // fields of P and L are read just to get past them.
        for (const char kind : augmentation.substr(1)) {
            if (kind == 'R')
                common.pointerEncoding = reader.byte();
            else if (kind == 'P')
                reader.pointer(reader.byte() & 0x7F);
            else if (kind == 'L')
                reader.byte();
        }
        // The stated size decides where the instructions begin, so a letter that the loop does not
        // know cannot shift them.
        reader.skipTo(dataEnd);
    }
    common.instructions = reader.at();
    // Back to the frame entry, where the caller goes on with the function's address and range.
    reader.skipTo(fieldsAt);
    // This one test covers all the reads above. The bound on the register matters because unwind()
    // indexes its arrays with it.
    if (!reader.ok() || common.returnRegister >= FrameRegisters::kCount)
        return std::nullopt;
    return common;
}

// How to find one register of the caller. `operand` changes meaning with the kind: an offset from
// the frame address, a register number, or the position of an expression. The At kinds name a
// place in memory that holds the value; the Is kinds give the value itself.
struct Rule {
    enum Kind : uint8_t { Same, Undefined, AtOffset, IsOffset, InRegister, AtExpression, IsExpression } kind = Same;
    int32_t operand = 0;
    // An expression's bytes in the frame information.
    uint32_t length = 0;
};

// The state of the table at one code location: how to compute the frame address (CFA), and from it
// each register. runInstructions() edits it step by step.
struct Rules {
    int cfaRegister = FrameRegisters::kStackPointer;
    int32_t cfaOffset = 4;
    // A function that realigns its stack finds its frame through a pointer that it saved.
    bool cfaByExpression = false;
    uint32_t cfaExpression = 0, cfaExpressionLength = 0;
    Rule registers[FrameRegisters::kCount];
};

// The few operations that GCC's expressions for a realigned frame use.
std::optional<uint32_t> evaluate(std::span<const uint8_t> expression, const FrameRegisters& registers,
                                 const StackCopy& stack, std::optional<uint32_t> pushed) {
    // A bound on the evaluation stack; each push checks it first and gives up when the stack is
    // full.
    constexpr size_t kDepth = 8;
    uint32_t values[kDepth];
    size_t depth = 0;
    // A register's expression starts with the frame address on the stack, whereas the expression
    // for the frame address itself starts empty.
    if (pushed)
        values[depth++] = *pushed;
    FrameReader reader{expression, 0, 0};
    while (reader.ok() && reader.at() < expression.size()) {
        const uint8_t op = reader.byte();
        // These operations carry the register number in themselves: 0x75 with the offset -4 pushes
        // the value of register 5 less 4. A register that an earlier step could not recover makes
        // the whole expression fail.
        if (op >= 0x70 && op <= 0x77) {
            const int number = op - 0x70;
            const int32_t offset = reader.signedLeb();
            if (!registers.known[number] || depth == kDepth)
                return std::nullopt;
            values[depth++] = registers.value[number] + offset;
        } else if (op >= 0x30 && op <= 0x4F) {
            if (depth == kDepth)
                return std::nullopt;
            // The operation is its own operand: 0x34 pushes 4.
            values[depth++] = op - 0x30;
        } else if (op == 0x06) {
            // Replaces the address on top by the word it points to. The same element can be both
            // arguments because read() takes the address by value.
            if (depth == 0 || !stack.read(values[depth - 1], values[depth - 1]))
                return std::nullopt;
        } else if (op == 0x23) {
            if (depth == 0)
                return std::nullopt;
            values[depth - 1] += reader.unsignedLeb();
        } else if (op == 0x22 || op == 0x1C) {
            if (depth < 2)
                return std::nullopt;
            // The upper value is taken from the lower one: pushing 20, then 4, then subtracting
            // leaves 16.
            --depth;
            values[depth - 1] = op == 0x22 ? values[depth - 1] + values[depth] : values[depth - 1] - values[depth];
        } else {
            // Without knowing the operation, the length of its operands is unknown too, so nothing
            // after it could be read.
            return std::nullopt;
        }
    }
    return reader.ok() && depth > 0 ? std::optional{values[depth - 1]} : std::nullopt;
}

// Runs the instructions from `reader` up to `end`, stopping once the location passes `target`.
bool runInstructions(FrameReader& reader, size_t end, const CommonEntry& common, uintptr_t location, uintptr_t target,
                     Rules& rules, const Rules& initial) {
    // Bounds the states that can be remembered at once, as they lie in a fixed array.
    constexpr int kMostRemembered = 8;
    Rules remembered[kMostRemembered];
    int depth = 0;
    // Rules for registers that are not tracked land in a throwaway, so their operands are still
    // consumed and the instructions stay in step.
    const auto rule = [&](uint32_t number) -> Rule* {
        static Rule ignored;
        return number < FrameRegisters::kCount ? &rules.registers[number] : &ignored;
    };
    // Instructions after an advance hold from the new location on, so reaching `target` exactly
    // continues and only passing it stops. Take a function at 0x1000 that advances by 1 and then
    // sets the offset to 8: target 0x1000 keeps the old offset, target 0x1001 gets 8.
    const auto advance = [&](uint32_t delta) {
        location += delta * common.codeAlignment;
        return location <= target;
    };
    while (reader.ok() && reader.at() < end) {
        const uint8_t op = reader.byte();
        const uint8_t low = op & 0x3F;
        // The top two bits pick one of three packed instructions, with the first operand in the
        // low six bits. If they are 0, the whole byte is the instruction.
        switch (op >> 6) {
        case 1:
            if (!advance(low))
                return true;
            continue;
        // With a data alignment of -4, the byte 0x85 followed by 2 says that register 5 is saved
        // at the frame address - 8.
        case 2:
            *rule(low) = {Rule::AtOffset, static_cast<int32_t>(reader.unsignedLeb()) * common.dataAlignment};
            continue;
        // Goes back to the rule that the common entry set up, not to the rule before the last
        // change.
        case 3: *rule(low) = low < FrameRegisters::kCount ? initial.registers[low] : Rule{}; continue;
        default: break;
        }
        switch (op) {
        case 0x00: break;
        case 0x01:
            // Sets the location outright instead of advancing it, so no code alignment applies.
            location = reader.pointer(common.pointerEncoding);
            if (location > target)
                return true;
            break;
        case 0x02:
        case 0x03:
        case 0x04:
            if (!advance(reader.word(op == 0x02 ? 1 : op == 0x03 ? 2 : 4)))
                return true;
            break;
        case 0x05: {
            // The number is read in its own statement. The right side of an assignment is
            // evaluated first since C++17, so reading both fields in one would swap them.
            const uint32_t number = reader.unsignedLeb();
            *rule(number) = {Rule::AtOffset, static_cast<int32_t>(reader.unsignedLeb()) * common.dataAlignment};
            break;
        }
        case 0x06: {
            const uint32_t number = reader.unsignedLeb();
            *rule(number) = number < FrameRegisters::kCount ? initial.registers[number] : Rule{};
            break;
        }
        case 0x07: *rule(reader.unsignedLeb()) = {Rule::Undefined}; break;
        case 0x08: *rule(reader.unsignedLeb()) = {Rule::Same}; break;
        case 0x09: {
            const uint32_t number = reader.unsignedLeb();
            *rule(number) = {Rule::InRegister, static_cast<int32_t>(reader.unsignedLeb())};
            break;
        }
        case 0x0A:
            if (depth == kMostRemembered)
                return false;
            // The frame address rule is kept along with the registers. Code after an early return,
            // for example, needs the rules from before that return took the frame down.
            remembered[depth++] = rules;
            break;
        case 0x0B:
            if (depth == 0)
                return false;
            {
                // The location is not part of the state.
                const Rules saved = remembered[--depth];
                rules = saved;
            }
            break;
        case 0x0C:
            // Register and offset together replace an expression. The two instructions after this
            // one change only one of the pair and leave the other as it was.
            rules.cfaRegister = static_cast<int>(reader.unsignedLeb());
            rules.cfaOffset = static_cast<int32_t>(reader.unsignedLeb());
            rules.cfaByExpression = false;
            break;
        case 0x0D: rules.cfaRegister = static_cast<int>(reader.unsignedLeb()); break;
        case 0x0E: rules.cfaOffset = static_cast<int32_t>(reader.unsignedLeb()); break;
        case 0x0F:
            rules.cfaByExpression = true;
            rules.cfaExpressionLength = reader.unsignedLeb();
            // Only the place of the expression is kept. It is evaluated in unwind(), when the
            // rules for the wanted location are final, and skipped here.
            rules.cfaExpression = static_cast<uint32_t>(reader.at());
            reader.skipTo(reader.at() + rules.cfaExpressionLength);
            break;
        case 0x10:
        case 0x16: {
            const uint32_t number = reader.unsignedLeb();
            const uint32_t length = reader.unsignedLeb();
            *rule(number) = {op == 0x10 ? Rule::AtExpression : Rule::IsExpression, static_cast<int32_t>(reader.at()),
                             length};
            reader.skipTo(reader.at() + length);
            break;
        }
        case 0x11: {
            const uint32_t number = reader.unsignedLeb();
            *rule(number) = {Rule::AtOffset, reader.signedLeb() * common.dataAlignment};
            break;
        }
        case 0x12:
            rules.cfaRegister = static_cast<int>(reader.unsignedLeb());
            // Signed and scaled by the data alignment, unlike the plain offset of 0x0C: an operand
            // of -2 with the alignment -4 gives 8.
            rules.cfaOffset = reader.signedLeb() * common.dataAlignment;
            rules.cfaByExpression = false;
            break;
        case 0x13: rules.cfaOffset = reader.signedLeb() * common.dataAlignment; break;
        case 0x14: {
            const uint32_t number = reader.unsignedLeb();
            *rule(number) = {Rule::IsOffset, static_cast<int32_t>(reader.unsignedLeb()) * common.dataAlignment};
            break;
        }
        case 0x15: {
            const uint32_t number = reader.unsignedLeb();
            *rule(number) = {Rule::IsOffset, reader.signedLeb() * common.dataAlignment};
            break;
        }
        // The operand does not affect any rule and is read only to reach the next instruction.
        case 0x2E: reader.unsignedLeb(); break;
        case 0x2F: {
            const uint32_t number = reader.unsignedLeb();
            *rule(number) = {Rule::AtOffset, -static_cast<int32_t>(reader.unsignedLeb()) * common.dataAlignment};
            break;
        }
        // The operands of an unknown instruction cannot be skipped, so the rules after it could
        // not be relied on.
        default: return false;
        }
    }
    return reader.ok();
}

}  // namespace

bool StackCopy::read(uintptr_t address, uint32_t& value) const {
    // The first test must come before the subtraction, which would wrap for a lower address. With
    // a start of 0x1000 and four words, 0x100C reads the last word and 0x1010 fails.
    if (address < start || address % 4 != 0 || (address - start) / 4 >= words.size())
        return false;
    value = words[(address - start) / 4];
    return true;
}

// Builds the sorted list of functions that unwind() searches, and must run before it. If the
// section is not recognised the list stays empty, and unwind() then answers false for every
// address.
void SampledModule::indexFrameInfo() {
    frameEntries.clear();
    // The section begins with a common entry: its second word is 0 and its version 1 or 3.
    FrameReader first{frameInfo, 4, frameInfoAddress};
    const uint32_t id = first.word(4);
    const uint8_t version = first.byte();
    if (!first.ok() || id != 0 || (version != 1 && version != 3))
        return;
    // Each step needs room for at least the length and id words.
    for (size_t at = 0; at + 8 <= frameInfo.size();) {
        FrameReader reader{frameInfo, at, frameInfoAddress};
        size_t entryEnd = 0;
        const std::optional<CommonEntry> common = commonEntryOf(reader, entryEnd);
        if (common) {
            const uint32_t begin = reader.pointer(common->pointerEncoding);
            // The range is a length, so it is read in the same width but without the relative part
            // of the encoding.
            const uint32_t range = reader.pointer(common->pointerEncoding & 0x0F);
            if (reader.ok() && begin)
                frameEntries.push_back({begin, begin + range, static_cast<uint32_t>(at)});
        } else {
            // Common entries end up here as well, since they are not frame entries. Their length
            // is read again to step over them, while the end mark stops the walk.
            FrameReader length{frameInfo, at, frameInfoAddress};
            const uint32_t bytes = length.word(4);
            if (!length.ok() || bytes == 0 || bytes == 0xFFFFFFFF)
                break;
            entryEnd = at + 4 + bytes;
        }
        // A huge length can wrap the sum; going on only forwards keeps the loop finite.
        if (entryEnd <= at)
            break;
        at = entryEnd;
    }
    // The binary search in unwind() relies on this order.
    std::ranges::sort(frameEntries, {}, &FrameEntry::begin);
}

// Turns the registers of a frame into those of its caller. `innermost` is true for the sampled
// instruction itself; for outer frames the address is one that a call returns to.
bool SampledModule::unwind(FrameRegisters& registers, bool innermost, const StackCopy& stack) const {
    // A return address may be the first byte after a call that ends its function.
    const uintptr_t pc = registers.value[FrameRegisters::kReturnAddress] - (innermost ? 0 : 1);
    // The search finds the first function that begins after `pc`, so the one before it is the
    // candidate. Its end still has to be tested, as there are gaps: with a function from 0x1000 to
    // 0x1040, an address of 0x1050 selects it and is then refused.
    const auto after = std::ranges::upper_bound(frameEntries, pc, {}, &FrameEntry::begin);
    if (after == frameEntries.begin() || pc >= std::prev(after)->end)
        return false;
    FrameReader reader{frameInfo, std::prev(after)->offset, frameInfoAddress};
    size_t entryEnd = 0;
    const std::optional<CommonEntry> common = commonEntryOf(reader, entryEnd);
    if (!common)
        return false;
    const uintptr_t begin = reader.pointer(common->pointerEncoding);
    reader.pointer(common->pointerEncoding & 0x0F);
    if (common->augmented)
        reader.skipTo(reader.at() + reader.unsignedLeb());

    Rules initial;
    FrameReader opening{frameInfo, common->instructions, frameInfoAddress};
    // The common entry's instructions hold for the whole function, so the highest possible target
    // lets all of them run.
    if (!runInstructions(opening, common->end, *common, begin, UINTPTR_MAX, initial, initial))
        return false;
    // The function's own instructions change a copy, because the restoring ones need the opening
    // rules unchanged.
    Rules rules = initial;
    if (!runInstructions(reader, entryEnd, *common, begin, pc, rules, initial))
        return false;
    const auto expression = [&](uint32_t at, uint32_t length) {
        return at + length <= frameInfo.size() ? std::span{frameInfo}.subspan(at, length) : std::span<const uint8_t>{};
    };
    // The frame address comes from the callee's registers. Without it no saved register can be
    // found, so the step fails.
    std::optional<uint32_t> frame;
    if (rules.cfaByExpression)
        frame = evaluate(expression(rules.cfaExpression, rules.cfaExpressionLength), registers, stack, std::nullopt);
    else if (rules.cfaRegister < FrameRegisters::kCount && registers.known[rules.cfaRegister])
        frame = registers.value[rules.cfaRegister] + rules.cfaOffset;
    if (!frame)
        return false;
    const uint32_t cfa = *frame;
    FrameRegisters caller;
    // A register that cannot be recovered is simply not set for the caller, and the loop goes on.
    // Only a missing return address fails the step.
    for (int number = 0; number < FrameRegisters::kCount; ++number) {
        const Rule& rule = rules.registers[number];
        uint32_t value = 0;
        switch (rule.kind) {
        case Rule::Same:
            if (registers.known[number])
                caller.set(number, registers.value[number]);
            break;
        case Rule::AtOffset:
            // With the frame address 0x32FF20 and an operand of -8, the value is the word at
            // 0x32FF18.
            if (stack.read(cfa + rule.operand, value))
                caller.set(number, value);
            break;
        case Rule::IsOffset: caller.set(number, cfa + rule.operand); break;
        case Rule::InRegister:
            if (rule.operand < FrameRegisters::kCount && registers.known[rule.operand])
                caller.set(number, registers.value[rule.operand]);
            break;
        case Rule::AtExpression:
        case Rule::IsExpression:
            if (const auto at = evaluate(expression(rule.operand, rule.length), registers, stack, cfa)) {
                if (rule.kind == Rule::IsExpression)
                    caller.set(number, *at);
                else if (stack.read(*at, value))
                    caller.set(number, value);
            }
            break;
        case Rule::Undefined: break;
        }
    }
    // The frame address is the caller's stack pointer as it was before the call pushed the return
    // address. It is set after the loop so that it replaces whatever the register's own rule gave.
    caller.set(FrameRegisters::kStackPointer, cfa);
    const int returnRegister = static_cast<int>(common->returnRegister);
    if (!caller.known[returnRegister])
        return false;
    // The next call looks up its function by this value.
    caller.set(FrameRegisters::kReturnAddress, caller.value[returnRegister]);
    // The stack grows down: a caller's frame lies above its callee's.
    if (cfa <= registers.value[FrameRegisters::kStackPointer])
        return false;
    // The only write to the argument, so a failed step leaves the callee's registers as they were.
    // As each success raises the stack pointer, repeated steps cannot run in a circle.
    registers = caller;
    return true;
}
