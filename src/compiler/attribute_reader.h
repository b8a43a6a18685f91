// Reads the "name = value" pairs of one statement into the record that a table is bound to.
#pragma once

#include <vector>

#include "compiler/context.h"
#include "model/attributes/tables.h"

class RvAttributeReader {
public:
    RvAttributeReader(RvCompileContext& context, RvAttributeTable table)
        : context_{context}, table_{std::move(table)} {}

    // Takes a name and its "="; null when no word follows.
    const RvAttribute* next();
    // The same for a name that has been taken already.
    const RvAttribute& accept(std::string_view name);
    // For every form that has a field.
    void readValue(const RvAttribute& attribute);

    bool wasGiven(std::string_view name) const;
    // An edit style's attributes are required only of that style.
    void checkRequired(std::optional<RvEditKind> style = std::nullopt) const;

    const RvAttributeTable& table() const { return table_; }

protected:
    RvCompileContext& context_;

private:
    RvAttributeTable table_;
    std::vector<const RvAttribute*> given_;
};

// The attribute's own unit, except that a rich-text field's width goes to the control as it is.
RvUnitKind rvUnitOf(const RvDefinition& definition, const RvAttribute& attribute);
