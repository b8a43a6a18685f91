/*
 * Draws and activates nothing and keeps no server object, so the calls that save, rename or
 * release have no effect.
 */
#include "services/ole.h"

void rvOleDrawCell(RvInstance&, const RvTableBlob&, int, HDC, const RECT&) {}
void rvOleDrawObject(RvInstance&, RvOle&, int, HDC, const RECT&) {}
bool rvOleActivateCell(RvInstance&, const RvTableBlob&, int, int) {
    return false;
}
bool rvOleActivateObject(RvInstance&, RvObject&) {
    return false;
}
// True tells the caller that no object is in-place active, which holds because the activation
// functions here start none.
bool rvOleDeactivate(RvInstance&, bool, HWND) {
    return true;
}
void rvOleFrameActivate(RvInstance&, bool) {}
// Each point counts as outside, since there is no active object whose area could hold it.
bool rvOlePointOutside(RvInstance&, POINT) {
    return true;
}
void rvOleSaveCell(RvInstance&, const void*) {}
void rvOleCellSetName(RvInstance&, const RvTableBlob&, int) {}
void rvOleReleaseObjects(RvInstance&, RvOle&, bool) {}
void rvOleReset(RvInstance&, bool) {}
bool rvOleRetrieveBlobs(RvInstance&, VmDbStatement*, int) {
    return true;
}
std::optional<RvBlobFailure> rvOleUpdateBlobs(RvInstance&, VmDbStatement*, const RvRow&) {
    return std::nullopt;
}

void rvOleClientNameChanged(RvInstance&, RvOle&) {}
