/*
 * Offers a text as a stream of tokens that callers take by kind, look at or put back. The offset
 * is the whole reading position; the token scanned ahead is a cache for that offset and is dropped
 * whenever it moves. A token's text points into the source or into the stream's one buffer for
 * unescaped strings, so the source must outlive the stream, and an unescaped text lasts until
 * another string with escapes is described.
 */
#include <kfvm/token.h>

#include <algorithm>
#include <new>
#include <optional>

#include "common/text.h"
#include "vm/token/lexer.h"

struct VmTokenStream {
    std::string_view source;
    size_t offset = 0;
    // Parsers ask for one kind after another; the token is scanned once.
    std::optional<vm::Lexeme> ahead;
    // Reserved when the stream opens, so that taking a token cannot fail.
    std::string unescaped;

    const vm::Lexeme& next() {
        if (!ahead)
            ahead = vm::scanToken(source, offset);
        return *ahead;
    }

    vm::Lexeme rest() const {
        // Works from the offset rather than the token ahead, and trims without scanning, so
        // comments remain part of the rest.
        const std::string_view text = trim(source.substr(offset));
        const auto begin = static_cast<size_t>(text.data() - source.data());
        return {text.empty() ? VM_TOKEN_END : VM_TOKEN_REST, begin, begin + text.size()};
    }

    std::string_view textOf(const vm::Lexeme& lexeme) {
        const std::string_view text = source.substr(lexeme.begin, lexeme.end - lexeme.begin);
        // The "#" of a column number and the quotes of a string are not part of the text handed
        // out.
        if (lexeme.kind == VM_TOKEN_COLUMN_NUMBER)
            return text.substr(1);
        if (lexeme.kind != VM_TOKEN_STRING)
            return text;
        const std::string_view content = text.substr(1, text.size() - 2);
        if (content.find('~') == std::string_view::npos)
            return content;
        vm::unescape(content, unescaped);
        return unescaped;
    }

    void describe(const vm::Lexeme& lexeme, VmToken* token) {
        if (!token)
            return;
        const std::string_view text = textOf(lexeme);
        *token = {lexeme.kind, text.data(), text.size(), lexeme.begin, lexeme.end, offset};
    }

    void moveTo(size_t place) {
        // The limit keeps the offset valid for substr, which throws beyond the end of the source.
        offset = std::min(place, source.size());
        ahead.reset();
    }

    std::string_view taken() const { return source.substr(0, offset); }
};

VmTokenStream* VM_API vmTokOpen(const char* text, unsigned length) try {
    VmTokenStream stream;
    stream.source = text ? std::string_view{text, length} : "";
    // An unescaped string is never longer than its source, so this capacity is enough. Without a
    // tilde the buffer is not used.
    if (stream.source.find('~') != std::string_view::npos)
        stream.unescaped.reserve(length);
    return new VmTokenStream{std::move(stream)};
} catch (const std::bad_alloc&) {
    return nullptr;
}

void VM_API vmTokClose(VmTokenStream* stream) {
    delete stream;
}

int VM_API vmTokNext(VmTokenStream* stream, int kind, VmToken* token) {
    if (!stream)
        return 0;
    const vm::Lexeme lexeme = kind == VM_TOKEN_REST ? stream->rest() : stream->next();
    // VM_TOKEN_ANY accepts every kind but the end, unterminated tokens included. On a mismatch the
    // offset stays, so the caller can try another kind.
    if (kind == VM_TOKEN_ANY ? lexeme.kind == VM_TOKEN_END : lexeme.kind != kind)
        return 0;
    // The description records the offset before the token, which vmTokUnget returns to, so it has
    // to come before the move.
    stream->describe(lexeme, token);
    stream->moveTo(lexeme.end);
    return 1;
}

int VM_API vmTokLook(VmTokenStream* stream, VmToken* token) {
    if (!stream)
        return VM_TOKEN_END;
    stream->describe(stream->next(), token);
    return stream->next().kind;
}

void VM_API vmTokUnget(VmTokenStream* stream, const VmToken* token) {
    if (stream && token)
        stream->moveTo(token->from);
}

unsigned VM_API vmTokOffset(const VmTokenStream* stream) {
    return stream ? stream->offset : 0;
}

int VM_API vmTokLine(const VmTokenStream* stream) {
    // Counts from 1 and refers to the offset, which lies behind the last token taken, not at the
    // start of the next.
    return stream ? 1 + std::ranges::count(stream->taken(), '\n') : 0;
}

int VM_API vmTokColumn(const VmTokenStream* stream) {
    if (!stream)
        return 0;
    // Without a line break rfind gives npos, and adding 1 wraps it to 0, the start of the text. In
    // "ab\ncd" at offset 5 the line starts at 3 and the column is 3.
    const size_t lineStart = stream->taken().rfind('\n') + 1;
    return static_cast<int>(stream->offset - lineStart) + 1;
}
