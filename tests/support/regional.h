// Puts known regional settings in place for a scope.
#pragma once

#include <kfvm/text.h>

#include "common/scope.h"

// Overrides the regional settings from construction to destruction. Scopes do not nest: the
// destructor passes null, not the settings that an outer scope had put in place.
class [[nodiscard]] RegionalSettings : NonCopyable {
public:
    static constexpr VmRegional kUnitedStates{};
    static constexpr VmRegional kGermany{
        ',', '.', ":", "EUR", "#,##0.00 'EUR'", "dd.mm.yyyy", "dddd, d. mmmm yyyy", "hh:mm:ss"};

    explicit RegionalSettings(const VmRegional& settings = kUnitedStates) { vmRegionalOverride(&settings); }
    ~RegionalSettings() { vmRegionalOverride(nullptr); }
};
