/*
 * Turns item values into borrowed views, into owned copies and, for the numeric kinds, into
 * doubles, by visiting the kind held.
 */
#include "model/value.h"

#include <type_traits>

// A text in the result points into `value`, which must outlive it.
RvValueView rvViewOf(const RvValue& value) {
    return std::visit([](const auto& held) -> RvValueView { return held; }, value);
}

RvValue rvCopyOf(const RvValueView& value) {
    return std::visit(
        []<class T>(const T& held) -> RvValue {
            // A string_view does not convert to a string implicitly, so text needs its own branch.
            if constexpr (std::is_same_v<T, std::string_view>)
                return std::string{held};
            else
                return held;
        },
        value);
}

std::optional<double> rvNumberOf(const RvValueView& value) {
    return std::visit(
        []<class T>(const T& held) -> std::optional<double> {
            if constexpr (std::is_arithmetic_v<T>)
                return held;
            else if constexpr (std::is_same_v<T, RvDecimal>)
                return held.toDouble();
            else
                return std::nullopt;
        },
        value);
}
