/*
 * Turns the text form of a code table into entries and back, and answers lookups by display or
 * data text. Parsing, appending and setting all end in enter(), which records an entry's position
 * in two hash indexes beside the entry vector. The indexes hold positions, not pointers, so they
 * stay right when the vector grows.
 */
#include "model/code_table.h"

#include <utility>

#include "common/text.h"

bool rvIsNullText(std::string_view text) {
    return equalsNoCase(text, kNullText);
}

RvCodeTable RvCodeTable::parse(std::string_view values, const Respell& respell) {
    RvCodeTable table;
    std::optional<std::string> display;
    std::string token;
    // "Yes TAB 1/No TAB 0" gives {Yes, 1} and {No, 0}; "A" without a tab gives {A, A}. The token
    // is copied into the entry because respell still needs it.
    const auto finishEntry = [&] {
        table.append({display.value_or(token), token});
        if (display && respell) {
            if (std::optional<std::string> spelling = respell(token))
                table.append({*display, std::move(*spelling), true});
        }
        display.reset();
        token.clear();
    };

    for (size_t at = values.starts_with('/'); at < values.size(); ++at) {
        // Must be tested before the single slash. The step here and the loop's own step consume
        // both, so "a//b" becomes "a/b".
        if (values.substr(at).starts_with("//"))
            token += values[at++];
        else if (values[at] == '/')
            finishEntry();
        else if (values[at] == '\t')
            display = std::exchange(token, {});
        else
            token += values[at];
    }
    // Text that ends in a slash adds no empty entry.
    if (!token.empty())
        finishEntry();
    else if (display)
        table.append({*display, *display});
    return table;
}

std::string RvCodeTable::text() const {
    std::vector<std::string> pairs;
    for (const Entry& entry : entries_) {
        if (!entry.companion)
            pairs.push_back(replaceAll(entry.display + '\t' + entry.data, "/", "//"));
    }
    std::string text = join(pairs, "/");
    // The reader drops a first slash, and takes a last tab for an entry without data.
    if (text.starts_with('/'))
        text.insert(0, "/");
    // "X TAB" at the end would read back as {X, X}; the added slash closes the entry as {X, ""}.
    if (text.ends_with('\t'))
        text += '/';
    return text;
}

void RvCodeTable::set(int index, std::string_view display, std::string_view data) {
    while (size() < index)
        append({});
    Entry entry{std::string{display}, std::string{data}};
    if (index == size()) {
        append(std::move(entry));
        return;
    }
    entries_[static_cast<size_t>(index)] = std::move(entry);
    // The indexes keep the first of equal texts, so replacing an entry can uncover a later
    // duplicate or hide one. Only entering all positions afresh, in order, gets this right.
    byDisplay_.clear();
    byData_.clear();
    for (size_t position = 0; position < entries_.size(); ++position)
        enter(position);
}

void RvCodeTable::append(Entry entry) {
    entries_.push_back(std::move(entry));
    enter(entries_.size() - 1);
}

void RvCodeTable::enter(size_t position) {
    const Entry& entry = entries_[position];
    // emplace leaves an existing key alone, which is what makes the first entry win.
    byDisplay_.emplace(entry.display, position);
    byData_.emplace(entry.data, position);
    // Data such as "NULL!" is also entered as "null!", so that the exact lookup of findNull()
    // meets it.
    if (rvIsNullText(entry.data))
        byData_.emplace(kNullText, position);
}

// The pointer leads into entries_ and holds only until the next append or set.
const RvCodeTable::Entry* RvCodeTable::find(const Index& index, std::string_view text) const {
    const auto found = index.find(text);
    return found == index.end() ? nullptr : &entries_[found->second];
}
