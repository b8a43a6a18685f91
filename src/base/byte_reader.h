// Reading stored bytes that may be damaged.
#pragma once

#include <cstring>
#include <stdexcept>
#include <string_view>
#include <type_traits>

// Thrown by a reader of a stored format; the loader that called it answers its failure code.
struct RvDamagedData : std::runtime_error {
    RvDamagedData() : std::runtime_error{"the stored data is damaged"} {}
};

inline void rvRequireSound(bool condition) {
    if (!condition)
        throw RvDamagedData{};
}

// Little-endian, and never past the end. The bytes must outlive the reader and what it hands out.
class RvByteReader {
public:
    explicit RvByteReader(std::string_view bytes) : rest_{bytes} {}

    std::string_view bytes(size_t count) {
        rvRequireSound(count <= rest_.size());
        const std::string_view taken = rest_.substr(0, count);
        rest_.remove_prefix(count);
        return taken;
    }

    template <class Field>
    Field read() {
        static_assert(std::is_trivially_copyable_v<Field>);
        Field field;
        const std::string_view taken = bytes(sizeof field);
        std::memcpy(&field, taken.data(), taken.size());
        return field;
    }

    template <class Field>
    Field peek() const {
        return RvByteReader{*this}.read<Field>();
    }

    size_t remaining() const { return rest_.size(); }

private:
    std::string_view rest_;
};
