// dBase III tables made byte by byte.
#pragma once

#include <string>
#include <utility>
#include <vector>

// A table of the given fields {type, length} and records. The lengths in its header can be set wrong.
struct DbaseTable {
    std::vector<std::pair<char, int>> fields;
    std::vector<std::string> records;  // Each starts with its deletion flag.
    int recordLength = -1;             // Counted from the fields when negative.
    int headerLength = -1;             // Likewise.
    std::string tail;                  // What follows the records.
    char version = 3;

    std::string bytes() const {
        int length = 1;
        for (const auto& field : fields)
            length += field.second;
        const int record = recordLength < 0 ? length : recordLength;
        const int header = headerLength < 0 ? static_cast<int>(32 + 32 * fields.size() + 1) : headerLength;
        std::string out(32, '\0');
        out[0] = version;
        out[4] = static_cast<char>(records.size());
        out[8] = static_cast<char>(header & 0xFF), out[9] = static_cast<char>(header >> 8);
        out[10] = static_cast<char>(record & 0xFF), out[11] = static_cast<char>(record >> 8);
        for (const auto& [type, size] : fields) {
            std::string descriptor(32, '\0');
            descriptor.replace(0, 1, "F");
            descriptor[11] = type;
            descriptor[16] = static_cast<char>(size);
            out += descriptor;
        }
        out += '\x0D';
        for (const std::string& each : records)
            out += each;
        return out + tail;
    }
};
