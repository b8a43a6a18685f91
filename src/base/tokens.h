// Reads a text token by token with the host's tokenizer.
#pragma once

#include <kfvm/token.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class RvTokenKind {
    Any = VM_TOKEN_ANY,  // whatever comes next, except the end
    Word = VM_TOKEN_WORD,
    Symbol = VM_TOKEN_SYMBOL,
    Integer = VM_TOKEN_INTEGER,
    Decimal = VM_TOKEN_DECIMAL,
    String = VM_TOKEN_STRING,
    Dot = VM_TOKEN_DOT,
    LabelMark = VM_TOKEN_LABEL_MARK,
    Open = VM_TOKEN_OPEN,
    Close = VM_TOKEN_CLOSE,
    End = VM_TOKEN_END,
    Unterminated = VM_TOKEN_UNTERMINATED,
    ColumnNumber = VM_TOKEN_COLUMN_NUMBER,
    Date = VM_TOKEN_DATE,
    Time = VM_TOKEN_TIME,
    DateTime = VM_TOKEN_DATETIME,
    Rest = VM_TOKEN_REST,  // all that is left as typed, without blanks around it
};

struct RvToken {
    RvTokenKind kind = RvTokenKind::End;
    std::string text;  // a string's content with its escapes resolved; a column number's digits
    size_t begin = 0;  // the span in the source
    size_t end = 0;
    size_t from = 0;  // the stream's offset before the token was taken
};

// Whatever does not match is left where it is.
class RvTokens {
public:
    // Keeps a copy of the text.
    explicit RvTokens(std::string_view text);
    RvTokens(const RvTokens&) = delete;
    RvTokens& operator=(const RvTokens&) = delete;

    std::optional<RvToken> next(RvTokenKind kind);
    std::optional<std::string> nextText(RvTokenKind kind);
    std::optional<std::string> word() { return nextText(RvTokenKind::Word); }
    std::optional<std::string> string() { return nextText(RvTokenKind::String); }
    // An unsigned integer token. One too large for 32 bits wraps, as colours written unsigned need.
    std::optional<int32_t> integer();

    bool accept(RvTokenKind kind);
    bool acceptSymbol(std::string_view symbol) { return acceptText(RvTokenKind::Symbol, symbol); }
    bool acceptWord(std::string_view word) { return acceptText(RvTokenKind::Word, word); }  // in any case

    RvToken peek();
    RvTokenKind peekKind();
    bool atEnd() { return peekKind() == RvTokenKind::End; }

    // Puts back the token and all that were taken after it.
    void unget(const RvToken& token) { rewind(token.from); }
    void rewind(size_t offset);

    // The place just after the last token taken; lines and columns count from 1.
    size_t offset() const { return vmTokOffset(stream_.get()); }
    int line() const { return vmTokLine(stream_.get()); }
    int column() const { return vmTokColumn(stream_.get()); }

    std::string_view source() const { return source_; }
    std::string_view rest() const { return source().substr(offset()); }
    // The source from an earlier offset() to the last token taken, without blanks around it.
    std::string_view textSince(size_t start) const;

private:
    struct Closer {
        void operator()(VmTokenStream* stream) const { vmTokClose(stream); }
    };

    bool acceptText(RvTokenKind kind, std::string_view text);

    std::string source_;
    std::unique_ptr<VmTokenStream, Closer> stream_;
};

// Whether the text reads back as exactly one word, and so may be written without quotes.
bool rvIsWord(std::string_view text);

// The value of a run of digits, modulo 2^32.
int32_t rvWrappedInteger(std::string_view digits);
