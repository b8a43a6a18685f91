// What a caller may ask after saving rows.
#include <recordview/exchange.h>
#include <recordview/results.h>

#include "api/caller_text.h"
#include "persist/export/save_as.h"
#include "services/enter.h"

// An unusable buffer is refused before the window is looked at.
short RV_API rvGetSaveAsError(HWND window, char* buffer, short size) {
    if (!rvIsBuffer(buffer, size))
        return RV_BAD_ARGUMENT;
    return rvEnter(window, {RvWhenNested::Leave}, [&](RvInstance& view) -> short {
        rvCopyToCaller(buffer, size, view.state<RvSaveAsOutcome>().reason);
        return RV_OK;
    });
}

// Measures the same stored reason that rvGetSaveAsError copies, so a caller can ask for the length
// first and then provide a buffer.
short RV_API rvGetSaveAsErrorLength(HWND window) {
    return rvEnter(window, {RvWhenNested::Leave},
                   [](RvInstance& view) { return rvLengthForCaller(view.state<RvSaveAsOutcome>().reason); });
}
