#include "services/crosstab.h"

bool rvCrosstabIsValueColumn(RvInstance&, int, int) {
    return false;
}

bool rvCrosstabMatchSource(RvInstance&, int, int, int, std::string_view) {
    return false;
}
