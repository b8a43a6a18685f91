/*
 * Matches the attribute names of a statement against a table and stores their values through the
 * table's entries. A caller takes a name with next or accept, hands the returned entry to
 * readValue, and repeats until next gives null. Names are recorded as they are accepted, which
 * lets checkRequired find what is absent once the statement has been read.
 */
#include "compiler/attribute_reader.h"

#include <algorithm>

RvUnitKind rvUnitOf(const RvDefinition& definition, const RvAttribute& attribute) {
    const bool fieldWidth = attribute.has(RvRule::RequiredInBand) && attribute.name == "width";
    return fieldWidth && definition.isRichText() ? RvUnitKind::None : attribute.unit();
}

const RvAttribute* RvAttributeReader::next() {
    const std::optional<std::string> name = context_.tokens.word();
    return name ? &accept(*name) : nullptr;
}

const RvAttribute& RvAttributeReader::accept(std::string_view name) {
    const RvAttribute* attribute = table_.find(name);
    rvRequire(attribute != nullptr);
    context_.expectSymbol("=");
    rvRequire(!attribute->has(RvRule::NotCompiled));
    // The list holds addresses of the table's own entries, and checkRequired compares addresses.
    // The table must therefore stay unchanged once a name has been accepted.
    given_.push_back(attribute);
    return *attribute;
}

void RvAttributeReader::readValue(const RvAttribute& attribute) {
    if (attribute.isExpression()) {
        attribute.expression() =
            context_.attribute(context_.string(), attribute.kind(), rvUnitOf(context_.view, attribute));
        if (attribute.after.has(RvAfter::TrackMouse))
            context_.view.stateFlags.set(RvState::TracksMouse);
        return;
    }
    switch (attribute.form) {
    case RvValueForm::YesNo: return attribute.scalar().set(context_.boolean());
    case RvValueForm::LabelShape: return attribute.scalar().set(static_cast<int>(context_.oneOf(kLabelShapeWords)));
    case RvValueForm::String:
    case RvValueForm::EscapedString: return attribute.text().set(context_.string());
    case RvValueForm::Word: return attribute.text().set(toLower(context_.word()));
    // Any form not named above is read as an integer, and it must lie in the attribute's own range
    // before it is stored.
    default: {
        const int value = context_.integer();
        rvRequire(attribute.compileRange.contains(value));
        return attribute.scalar().set(value);
    }
    }
}

bool RvAttributeReader::wasGiven(std::string_view name) const {
    return std::ranges::any_of(given_, [&](const RvAttribute* attribute) { return attribute->isNamed(name); });
}

void RvAttributeReader::checkRequired(std::optional<RvEditKind> style) const {
    for (const RvAttribute& attribute : table_) {
        const bool required =
            attribute.has(RvRule::Required) || (attribute.has(RvRule::RequiredInBand) && !context_.view.isRichText());
        // An entry that belongs to an edit style counts only if that style is passed in. Called
        // without a style, this passes over all such entries and checks the rest.
        if (required && (!attribute.style || attribute.style == style))
            rvRequire(std::ranges::find(given_, &attribute) != given_.end());
    }
}
