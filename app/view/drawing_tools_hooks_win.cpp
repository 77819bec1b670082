// The history reaches the drawing tools through the program's hooks: the
// backup follows every change of the current state, and a stroke ends
// before the states go.
#include "app/startup/program_hooks.h"
#include "app/view/drawing_tools_win.h"

void ConnectDrawingTools() {
  gProgramHooks.pfnRefreshDrawBackup = RefreshDrawBackup;
  gProgramHooks.pfnEndDrawingTool = EndDrawingTool;
  gProgramHooks.pfnSettleDrawing = EndStrokeAndPreview;
}
