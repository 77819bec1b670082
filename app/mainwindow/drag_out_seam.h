#pragma once
// Dragging the image out as a file. Null: the image cannot be dragged out
// yet.
#include <cstdint>

struct DragOutSeam {
  // Drags a file-drop data object holding path (copy or move allowed);
  // returns when the drop ended, with the effect the target chose (0 when
  // cancelled, refused or dropped where no drop target is).
  uint32_t (*pfnDragFile)(const char* path);
};
extern DragOutSeam gDragOutSeam;
