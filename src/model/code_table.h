// A column's list of display texts and the data texts that they stand for.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Stands for null wherever a value is given as text, in any case.
inline constexpr std::string_view kNullText = "null!";

bool rvIsNullText(std::string_view text);

// Lookups are exact. Of several entries with the same text, the first is found.
class RvCodeTable {
public:
    struct Entry {
        std::string display;
        std::string data;
        bool companion = false;  // A second spelling of the entry before it; never written back.
    };

    // Answers another spelling under which a data text is to be found, if there is one.
    using Respell = std::function<std::optional<std::string>(std::string_view data)>;

    // Reads "display TAB data/display TAB data", where "//" is a slash. Any text gives a table.
    static RvCodeTable parse(std::string_view values, const Respell& respell = {});
    // The text that reads back as this table.
    std::string text() const;

    const std::vector<Entry>& entries() const { return entries_; }
    int size() const { return static_cast<int>(entries_.size()); }
    // Entries skipped on the way to `index` are empty.
    void set(int index, std::string_view display, std::string_view data);

    const Entry* findData(std::string_view data) const { return find(byData_, data); }
    const Entry* findDisplay(std::string_view display) const { return find(byDisplay_, display); }
    // The entry that stands for null.
    const Entry* findNull() const { return findData(kNullText); }

private:
    struct Hash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    using Index = std::unordered_map<std::string, size_t, Hash, std::equal_to<>>;

    void append(Entry entry);
    void enter(size_t position);
    const Entry* find(const Index& index, std::string_view text) const;

    std::vector<Entry> entries_;
    Index byDisplay_, byData_;
};
