/*
 * Answers RV_ERROR to each command, without looking at it or at the view.
 */
#include <recordview/results.h>

#include "services/inspection.h"

int rvQaHook(RvInstance&, int) {
    return RV_ERROR;
}
