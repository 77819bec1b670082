#pragma once
// Send-to destinations as the main window shows them, beside the send step
// of a profile run (gProfileStepSeams). ConnectSendTo fills them; null
// entries: there are no destinations.
#include <windows.h>

#include <cstdint>

struct SendToSeam {
  // Reads the user's SendTo folder into the destination list.
  void (*pfnBuildSendToList)();
  // The name of destination index (0-31), or null.
  const char* (*pfnGetDestinationName)(int index);
  // Draws a destination's icon (the item's draw request); 1 when drawn.
  LRESULT (*pfnDrawDestinationIcon)(WPARAM wParam, LPARAM lParam);
  // The send-to menu's ids (6000 + i), ended by 0xFFFF; read when the
  // program's commands are registered, after the list was built.
  const uint16_t* (*pfnGetMenuIds)();
};
extern SendToSeam gSendToSeam;
