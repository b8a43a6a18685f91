#include "services/props.h"

std::string rvDescribeText(RvInstance&, std::string_view) {
    return "!";
}

std::optional<std::string> rvModifyText(RvInstance&, std::string_view) {
    return "!";
}
