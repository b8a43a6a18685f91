/*
 * Reports each event as disabled and answers 0 when one is fired; rvSetCurrentRow leaves the
 * current row unchanged.
 */
#include "services/events.h"

bool rvEventEnabled(const RvInstance&, RvEventCode) {
    return false;
}
long rvFireEvent(RvInstance&, RvEventCode, std::initializer_list<RvEventArgument>) {
    return 0;
}
bool rvRowFocusChanging(RvInstance&, int, int) {
    return false;
}
void rvSetCurrentRow(RvInstance&, int, int) {}
