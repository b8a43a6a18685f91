#include "common/files.h"
#include "persist/import/readers.h"

namespace {

constexpr std::string_view kUtf16Mark = "\xFF\xFE";

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

class TextReader final : public RvImportSource {
public:
    explicit TextReader(std::string text) : text_{std::move(text)} {
        text_.resize(std::min(text_.size(), text_.find('\0')));
    }

    int begin(int firstRow) {
        for (int row = 1; row < firstRow && at_ < text_.size(); ++row)
            skipLine();
        return hasContent() ? 0 : RvImportSource::kNoRow;
    }

    int nextItem(std::string& item) override {
        item.clear();
        if (at_ >= text_.size() || isLineEnd(text_[at_]))
            return kNoItem;
        const bool quoted = text_[at_] == '"';
        if (quoted)
            readQuoted(item);
        const size_t end = std::min(text_.find_first_of("\t\r\n", at_), text_.size());
        if (!quoted)
            item.assign(text_, at_, end - at_);
        at_ = end;
        if (at_ < text_.size() && text_[at_] == '\t')
            ++at_;
        return 0;
    }

    int nextRow() override {
        skipLine();
        return hasContent() ? 0 : kNoRow;
    }

private:
    // Leaves the position on the closing quote's successor.
    void readQuoted(std::string& item) {
        ++at_;
        while (at_ < text_.size()) {
            if (text_[at_] == '"') {
                if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
                    item += '"';
                    at_ += 2;
                    continue;
                }
                ++at_;
                return;
            }
            item += text_[at_++];
        }
    }

    void skipLine() {
        at_ = std::min(text_.find_first_of("\r\n", at_), text_.size());
        if (at_ < text_.size() && text_[at_] == '\r')
            ++at_;
        if (at_ < text_.size() && text_[at_] == '\n')
            ++at_;
    }

    // A lone line end at the very end is no line.
    bool hasContent() const {
        const std::string_view rest = std::string_view{text_}.substr(at_);
        return !rest.empty() && rest != "\r" && rest != "\n" && rest != "\r\n";
    }

    std::string text_;
    size_t at_ = 0;
};

}  // namespace

RvOpenedImport rvOpenImportText(std::string text, int firstRow) {
    auto reader = std::make_unique<TextReader>(std::move(text));
    const int result = reader->begin(firstRow);
    return {result == 0 ? std::move(reader) : nullptr, result};
}

RvOpenedImport rvOpenTextFile(const std::string& path, int firstRow) {
    std::optional<std::string> text = readWholeFile(path);
    if (!text)
        return {nullptr, kRvImportNoFile};
    if (text->empty())
        return {nullptr, kRvImportNoText};
    if (text->starts_with(kUtf16Mark))
        return {nullptr, kRvImportDamaged};
    return rvOpenImportText(std::move(*text), firstRow);
}
