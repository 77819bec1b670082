#pragma once
// The automatic selection: shrink the current selection to what differs from
// its uniform borders. Runs on the user interface thread, on the current
// state itself (no clone, no history entry), or on a profile run's working
// copy once it is made (working_copy.h).
#include <cstdint>

#include "app/document/image.h"

// The selection (top-down, inclusive) of image shrunk from rect: each side's
// border colour is its most frequent exact colour (first to reach the
// maximum wins), and a side moves in past every row or column whose pixels
// all lie within tolerance of it (distance: mean absolute channel
// difference). rect is first held to the image.
RECT AutoSelectRect(const CRaster& image, RECT rect, int32_t tolerance);
// The selection of the image the operations work on (OperationImage)
// shrunk with gOptions.iASTolerance; false without a current image.
bool AutoSelect();
// True when the mean grey level of the image the operations work on is
// below 128.
bool IsImageDark();
