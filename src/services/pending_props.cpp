#include "services/props.h"

std::optional<std::string> rvModifyText(RvInstance&, std::string_view) {
    return "!";
}
