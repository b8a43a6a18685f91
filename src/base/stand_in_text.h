// What an edit of a text that shows stand-ins makes of the database's own text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A text that the database gave with characters that the code page cannot hold shows a stand-in, the code page's
// default character, for each. Where an edit keeps such a character, the database's own one must be written there,
// never its stand-in; and the edit tells which characters it kept only where that is plain.
struct RvEditedText {
    enum class Kind : uint8_t {
        Plain,    // the edit kept no stand-in: the edited text is the new text
        StandIn,  // the edit kept stand-ins: `exact` is the new text, in UTF-8, with the database's own characters
        Unclear,  // which characters the edit kept cannot be told, so the new text is not known
    };
    Kind kind;
    std::string exact;
};

// `shown` is the text that the item showed, in the code page, `exact` the database's own text of it in UTF-8 (empty
// where that is not known), and `edited` the new text of the item, in the code page.
//
// The edit is read as the least one that makes `edited` of `shown`: it kept the longest start and the longest end that
// the two have in common, and put the rest of `edited` in place of what lay between. That reading is unclear, and so
// is the new text, where the kept part may be taken in more than one way with a stand-in in play, as when one of two
// stand-ins side by side was removed, or where a stand-in was replaced by a text that holds the default character,
// which may be the stand-in kept between new characters.
RvEditedText rvEditStandInText(std::string_view shown, std::string_view exact, std::string_view edited);
