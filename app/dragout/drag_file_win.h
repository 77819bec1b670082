#pragma once
// Dragging a file out of the program with the system's drag loop.
#include <windows.h>

// Drags a drop-file list of path (copy or move allowed) until the drop or
// the cancel; the effect the target chose, 0 when cancelled, refused or
// dropped where no drop target is.
DWORD DragFile(const char* path);
