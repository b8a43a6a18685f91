// A RecordView drawn whole, every row with all its bands, into a picture.
#pragma once

#include <windows.h>

#include <string>

#include "common/handles.h"

struct RvInstance;

// A size with both parts non-zero replaces the report's own, in the screen's pixels. Null when the picture would be
// larger than a metafile can address, or could not be made. The window is left as it was.
UniqueEnhMetafile rvRenderEnhMetafile(RvInstance& view, SIZE requested = {});
// A METAFILEPICT in shared global memory, with its extents in hundredths of a millimetre.
UniqueGlobal rvRenderMetafilePicture(RvInstance& view, SIZE requested = {});

// Writes the picture as bare Windows metafile bits. The number of rows, or RV_ERROR with the old file left as it was.
long rvSaveAsMetafile(RvInstance& view, const std::string& fileName);
