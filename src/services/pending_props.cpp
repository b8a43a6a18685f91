#include "services/props.h"

std::optional<std::string> rvModifyText(RvInstance&, std::string_view) {
    return "!";
}

std::string rvResultColumnName(const VmDbColumn&, int, int number) {
    return "column_" + std::to_string(number);
}
