/*
 * Names a result column by its number alone, whatever its description says: number 3 gives
 * "column_3".
 */
#include "services/props.h"

std::string rvResultColumnName(const VmDbColumn&, int, int number) {
    return "column_" + std::to_string(number);
}
