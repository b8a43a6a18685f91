/*
 * Puts typed tokens over the host's token stream. Tokens are taken through vmTokNext, looked at
 * through vmTokLook and put back through vmTokUnget, all on one stream, so each call starts where
 * the last one left the position.
 */
#include "base/tokens.h"

#include <new>

#include "common/text.h"

namespace {

RvToken copyOf(const VmToken& token) {
    return {static_cast<RvTokenKind>(token.kind), {token.text, token.length}, token.begin, token.end, token.from};
}

}  // namespace

// source_ is declared before stream_, so the copy exists when the stream is opened on it.
RvTokens::RvTokens(std::string_view text) : source_{text}, stream_{vmTokOpen(source_.data(), source_.size())} {
    if (!stream_)
        throw std::bad_alloc{};
}

std::optional<RvToken> RvTokens::next(RvTokenKind kind) {
    VmToken token;
    if (!vmTokNext(stream_.get(), static_cast<int>(kind), &token))
        return std::nullopt;
    return copyOf(token);
}

std::optional<std::string> RvTokens::nextText(RvTokenKind kind) {
    std::optional<RvToken> token = next(kind);
    return token ? std::optional{std::move(token->text)} : std::nullopt;
}

std::optional<int32_t> RvTokens::integer() {
    const std::optional<std::string> digits = nextText(RvTokenKind::Integer);
    return digits ? std::optional{rvWrappedInteger(*digits)} : std::nullopt;
}

bool RvTokens::accept(RvTokenKind kind) {
    return vmTokNext(stream_.get(), static_cast<int>(kind), nullptr) != 0;
}

// The text is compared on a look only, so a token of the right kind with another text stays in the
// stream. accept then takes the token just seen.
bool RvTokens::acceptText(RvTokenKind kind, std::string_view text) {
    if (peekKind() != kind)
        return false;
    VmToken token;
    vmTokLook(stream_.get(), &token);
    return equalsNoCase({token.text, token.length}, text) && accept(kind);
}

RvToken RvTokens::peek() {
    VmToken token;
    vmTokLook(stream_.get(), &token);
    return copyOf(token);
}

RvTokenKind RvTokens::peekKind() {
    return static_cast<RvTokenKind>(vmTokLook(stream_.get(), nullptr));
}

void RvTokens::rewind(size_t offset) {
    // Only the offset to return to is filled in; the rest of the token stays zero.
    VmToken token{};
    token.from = offset;
    vmTokUnget(stream_.get(), &token);
}

std::string_view RvTokens::textSince(size_t start) const {
    return start < offset() ? trim(source().substr(start, offset() - start)) : std::string_view{};
}

// Only the first word is compared, so "a b" fails because it reads as "a", and a text that starts
// with no word fails too.
bool rvIsWord(std::string_view text) {
    return RvTokens{text}.word() == text;
}

int32_t rvWrappedInteger(std::string_view digits) {
    // Unsigned arithmetic wraps by definition, where a signed overflow would be undefined.
    // "4294967295" comes out as -1.
    uint32_t value = 0;
    for (const char digit : digits)
        value = value * 10 + static_cast<uint32_t>(digit - '0');
    return static_cast<int32_t>(value);
}
