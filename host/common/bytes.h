// Building little-endian byte strings.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

// Appends a text's characters, or the bytes of a number or packed record.
template <class Field>
void appendBytes(std::string& bytes, const Field& field) {
    if constexpr (std::is_convertible_v<Field, std::string_view>) {
        bytes.append(std::string_view{field});
    } else {
        static_assert(std::is_trivially_copyable_v<Field>);
        bytes.append(reinterpret_cast<const char*>(&field), sizeof field);
    }
}

template <class... Fields>
std::string packBytes(const Fields&... fields) {
    std::string bytes;
    (appendBytes(bytes, fields), ...);
    return bytes;
}
