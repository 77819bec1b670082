#pragma once
// What the drawing tools need of the main window, and nothing more: whether
// the program is busy (no preview is drawn then, no stroke starts) and where
// a colour picked from the screen goes. The main window fills these when it
// starts; a null entry means there is no main window, and the tools act as
// if the program were idle and the picked colour had nowhere to go.
#include <cstdint>

struct DrawingHost {
  bool (*pfnIsBusy)();
  // which: 0 the drawing colour, 1 the background colour; argb opaque.
  void (*pfnSetPickedColor)(int which, uint32_t argb);
};
extern DrawingHost gDrawingHost;
