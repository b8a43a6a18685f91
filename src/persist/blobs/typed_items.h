// The items of change and state blobs: texts, words, numbers and dates, each in one fixed little-endian encoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_reader.h"
#include "base/date_time.h"
#include "base/decimal.h"
#include "common/bytes.h"

class RvItemWriter {
public:
    void text(std::string_view text) {
        word<uint32_t>(static_cast<uint32_t>(text.size()));
        bytes_ += text;
    }
    template <class Word>
    void word(Word word) {
        appendBytes(bytes_, word);
    }
    void raw(std::string_view bytes) { bytes_ += bytes; }

    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Throws RvDamagedData past the end.
class RvItemReader {
public:
    explicit RvItemReader(std::string_view bytes) : reader_{bytes} {}

    std::string_view text() { return reader_.bytes(reader_.read<uint32_t>()); }
    template <class Word>
    Word word() {
        return reader_.read<Word>();
    }
    std::string_view raw(size_t count) { return reader_.bytes(count); }
    size_t remaining() const { return reader_.remaining(); }

private:
    RvByteReader reader_;
};
