/*
 * Describes the attributes of an object by name and reads, sets and copies their values where they
 * are stored. A table is filled through add(), which applies the current prefix and section and
 * returns the entry, so that rules, follow-up actions and ranges can be chained on it. The entries
 * point into the object's own fields, so they must not be used after it has gone. The reference
 * returned can be invalidated by the next add() or addAlias(), as the entries may move.
 */
#include "model/attributes/attribute.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "common/text.h"

// A field made of bits in a shared word. It reads as 1 if at least one of its bits is set; a value
// other than 0 sets them all, and the word's other bits stay. With bits 2 and a word of 5, setting
// 1 gives 7 and setting 0 gives 5 again.
RvScalarField::RvScalarField(uint32_t& word, uint32_t bits)
    : target_{&word},
      bits_{bits},
      get_{[](const RvScalarField& self) -> int { return (self.target<uint32_t>() & self.bits_) != 0; }},
      set_{[](const RvScalarField& self, int to) {
          uint32_t& target = self.target<uint32_t>();
          target = to != 0 ? target | self.bits_ : target & ~self.bits_;
      }} {}

// Changes a copy, which still refers to the same storage; inverting twice gives the first meaning
// back.
RvScalarField RvScalarField::inverted() const {
    RvScalarField other = *this;
    other.inverted_ = !inverted_;
    return other;
}

std::optional<std::string_view> RvTextField::get() const {
    // An optional text tells empty from absent, while a plain one has no such difference: empty
    // reads as absent, and setting it to nothing empties it. The view returned points into the
    // field, so it must not be used after the field is set.
    if (optional_)
        return *optional_;
    return plain_->empty() ? std::nullopt : std::optional<std::string_view>{*plain_};
}

void RvTextField::set(std::optional<std::string_view> text) const {
    if (optional_)
        *optional_ = text;
    else
        *plain_ = text.value_or("");
}

bool RvAttribute::isNamed(std::string_view word) const {
    // The length test makes the two parts cover the word exactly. With the prefix "font." and the
    // name "face", only words of 9 characters are compared.
    return word.size() == prefix.size() + name.size() && endsWithNoCase(word, name) && startsWithNoCase(word, prefix);
}

RvAttrKind RvAttribute::kind() const {
    switch (form) {
    case RvValueForm::Double: return RvAttrKind::Double;
    case RvValueForm::Boolean: return RvAttrKind::Boolean;
    case RvValueForm::Text: return RvAttrKind::String;
    case RvValueForm::DateTime: return RvAttrKind::DateTime;
    case RvValueForm::Pointer: return RvAttrKind::Pointer;
    case RvValueForm::Format: return RvAttrKind::Format;
    case RvValueForm::Expression: return RvAttrKind::Any;
    case RvValueForm::List: return RvAttrKind::List;
    // Lengths and the other forms not named above are stored as integers.
    default: return RvAttrKind::Integer;
    }
}

RvUnitKind RvAttribute::unit() const {
    switch (form) {
    case RvValueForm::XLength: return RvUnitKind::Horizontal;
    case RvValueForm::YLength: return RvUnitKind::Vertical;
    default: return RvUnitKind::None;
    }
}

// Both sides must hold the same sort of field, as the other one is read by the sort found here. An
// entry that was added without a field is left as it is.
void RvAttribute::assign(const RvAttribute& other) const {
    if (isExpression())
        expression() = other.expression();
    else if (std::holds_alternative<RvScalarField>(field))
        scalar().set(other.scalar().get());
    else if (std::holds_alternative<RvTextField>(field))
        text().set(other.text().get());
}

RvAttribute& RvAttribute::is(Flags<RvRule> more) {
    rules.set(more);
    return *this;
}

RvAttribute& RvAttribute::then(Flags<RvAfter> more) {
    after.set(more);
    return *this;
}

// Sets both ranges, so a different range for modifying has to be given after this call, not
// before.
RvAttribute& RvAttribute::within(RvRange range) {
    compileRange = range;
    return modifiedWithin(range);
}

RvAttribute& RvAttribute::modifiedWithin(RvRange range) {
    modifyRange = range;
    return *this;
}

const RvAttribute* RvAttributeTable::find(std::string_view name) const {
    // The first match wins, so of two entries with the same full name the later one is not
    // reached.
    const auto found = std::ranges::find_if(attributes_, [&](const RvAttribute& each) { return each.isNamed(name); });
    return found == attributes_.end() ? nullptr : &*found;
}

const RvAttribute& RvAttributeTable::operator[](std::string_view name) const {
    const RvAttribute* found = find(name);
    if (!found)
        throw std::out_of_range{"no such attribute"};
    return *found;
}

RvAttribute& RvAttributeTable::operator[](std::string_view name) {
    // Uses the const lookup, which throws for an unknown name, and turns the entry's address back
    // into an index to reach it for writing.
    return attributes_[static_cast<size_t>(&std::as_const(*this)[name] - attributes_.data())];
}

std::string RvAttributeTable::listing() const {
    std::vector<std::pair<int, std::string>> names;
    for (const RvAttribute& attribute : attributes_) {
        if (!attribute.has(RvRule::NotListed))
            names.emplace_back(attribute.section, attribute.fullName());
    }
    // Pairs sort by section first and then by name, so the order of adding does not matter: "b" in
    // section 2 comes after "z" in section 1.
    std::ranges::sort(names);
    std::string text;
    for (const auto& [section, name] : names)
        text.append(text.empty() ? "" : "\t").append(name);
    return text;
}

RvAttribute& RvAttributeTable::add(std::string_view name, RvValueForm form) {
    RvAttribute& attribute = attributes_.emplace_back();
    attribute.prefix = prefix_;
    attribute.name = name;
    attribute.form = form;
    attribute.section = section_;
    // Each pointer attribute gets these actions here, so the places that declare one need not ask
    // for them.
    if (form == RvValueForm::Pointer)
        attribute.then({RvAfter::TrackMouse, RvAfter::RefreshPointer});
    return attribute;
}

RvAttribute& RvAttributeTable::add(std::string_view name, RvValueForm form, RvAttr& field) {
    RvAttribute& attribute = add(name, form);
    // The address is kept, not the value, so `field` must be a member that stays where it is.
    attribute.field = &field;
    return attribute;
}

RvAttribute& RvAttributeTable::add(std::string_view name, RvValueForm form, RvScalarField field) {
    RvAttribute& attribute = add(name, form);
    attribute.field = field;
    return attribute;
}

RvAttribute& RvAttributeTable::add(std::string_view name, RvValueForm form, RvTextField field) {
    RvAttribute& attribute = add(name, form);
    attribute.field = field;
    return attribute;
}

void RvAttributeTable::addAlias(std::string_view name, std::string_view original) {
    // Copied before the table grows, since push_back may move the original. The alias keeps the
    // original's prefix and refers to the same field, but changes made to the original's rules or
    // ranges later do not reach it.
    RvAttribute alias = (*this)[original];
    alias.name = name;
    attributes_.push_back(alias.is(RvRule::Alias));
}
