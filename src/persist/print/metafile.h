// A RecordView drawn whole, every row with all its bands, into a picture.
#pragma once

#include <windows.h>

#include <string>

#include "common/handles.h"

struct RvInstance;

// The most pixels that a metafile can address across and down.
inline constexpr int kRvLargestMetafile = 32767;

// A size with both parts non-zero replaces the report's own, in the screen's pixels. Null when the picture would be
// larger than a metafile can address, with the size that it would have had in `tooLarge`, or could not be made. The
// window is left as it was.
UniqueEnhMetafile rvRenderEnhMetafile(RvInstance& view, SIZE requested = {}, SIZE* tooLarge = nullptr);
// A METAFILEPICT in shared global memory, with its extents in hundredths of a millimetre.
UniqueGlobal rvRenderMetafilePicture(RvInstance& view, SIZE requested = {});

// Writes the picture as bare Windows metafile bits. The number of rows, or RV_ERROR with the old file left as it was;
// when the picture is too large, `reason` says so for the user.
long rvSaveAsMetafile(RvInstance& view, const std::string& fileName, std::string& reason);
