/*
 * Turns the words of a property path into the band, object or column they lead to. RvPath::of
 * splits a word at its first dot, and rvReadBandPath builds on it, taking further tokens only for
 * the bracketed form. A path that leads nowhere ends in rvRequire or rvRequired.
 */
#include "props/paths.h"

#include <algorithm>

#include "common/numbers.h"
#include "model/objects.h"
#include "services/rich_text.h"

namespace {

// A null band is refused here, so the lookups can return null for a number that is out of range.
RvBandPath bandPath(RvBand* band, std::string_view attribute) {
    rvRequire(band && (attribute == "height" || attribute == "color" || attribute == "pointer"));
    return {*band, std::string{attribute}};
}

RvBand* readHeaderNumber(const RvInstance& view, RvTokens& tokens) {
    const int number = rvRequired(tokens.integer());
    rvRequire(tokens.acceptSymbol("]"));
    return view.findHeader(number);
}

// A level of 0 is the first.
RvBand* findGroupBand(const RvInstance& view, std::string_view side, int level) {
    // Levels count from 1: "trailer.2" gives index 1 and needs at least two groups.
    const int index = std::max(level, 1) - 1;
    if (index >= view.groupCount() || (side != "header" && side != "trailer"))
        return nullptr;
    RvGroup& group = *view.groups[static_cast<size_t>(index)];
    return side == "header" ? &group.header : &group.trailer;
}

}  // namespace

// "header.2.height" gives "header" and "2.height"; the second part can be split again.
RvPath RvPath::of(std::string_view word) {
    const size_t dot = word.find('.');
    if (dot == std::string_view::npos)
        return {toLower(word), std::nullopt};
    return {toLower(word.substr(0, dot)), toLower(word.substr(dot + 1))};
}

RvSubject rvFindSubject(const RvInstance& view, std::string_view name) {
    if (RvObject* object = view.isRichText() ? rvrteFindObject(view, name) : view.findObject(name))
        return {object, object->as<RvColumn>() ? rvColumnNumberOf(*object) : 0};
    return {nullptr, view.table().columnNumber(name)};
}

RvSubject rvReadColumnNumber(const RvInstance& view, RvTokens& tokens) {
    // Text that is not a number becomes 0 and is left to hasColumn, which must accept the number
    // before it indexes the columns.
    const int number = parseNumber<int>(rvRequired(tokens.nextText(RvTokenKind::ColumnNumber))).value_or(0);
    rvRequire(tokens.accept(RvTokenKind::Dot) && view.table().hasColumn(number));
    return {view.table().columns[static_cast<size_t>(number)].object.as<RvColumn>(), number};
}

// Once "[" has been taken, the function returns a band or throws. Nothing is returned only while
// no token has been consumed, so the caller can go on reading from the same place.
std::optional<RvBandPath> rvReadBandPath(const RvInstance& view, std::string_view attribute, RvTokens& tokens) {
    const RvPath path = RvPath::of(attribute);
    if (path.subject == "header" && tokens.acceptSymbol("[")) {
        RvBand* band = readHeaderNumber(view, tokens);
        if (path.attribute)
            return bandPath(band, *path.attribute);
        rvRequire(tokens.accept(RvTokenKind::Dot));
        return bandPath(band, toLower(rvRequired(tokens.word())));
    }
    if (!path.attribute || !isDigit(path.attribute->front()))
        return std::nullopt;
    const RvPath inGroup = RvPath::of(*path.attribute);
    const int level = rvRequired(parseNumber<int>(inGroup.subject));
    return bandPath(findGroupBand(view, path.subject, level), rvRequired(inGroup.attribute));
}

RvBandKind rvSectionOf(std::string_view attribute) {
    if (attribute.starts_with("header"))
        return RvBandKind::Header;
    return attribute.starts_with("footer") ? RvBandKind::Footer : RvBandKind::Detail;
}
