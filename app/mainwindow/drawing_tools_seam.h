#pragma once
// The drawing tools' windows as the main window reaches them. Null entries:
// there are no drawing tools yet.
#include <windows.h>

struct DrawingToolsSeam {
  // Ends the draw window's hover state (a tool or the bar changed, or the
  // image is about to be read or changed).
  void (*pfnEndHover)();
  // The text tool's Enter Text dialog while it is open, else null.
  HWND (*pfnGetTextDialog)();
  // After each full status refresh: the draw window and Enter Text follow
  // the active tool and the image, and the image takes the drawing pen.
  void (*pfnUpdateToolWindows)();
};
extern DrawingToolsSeam gDrawingToolsSeam;
