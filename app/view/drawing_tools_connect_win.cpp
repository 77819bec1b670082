// The history reaches the drawing tools through what it asks of them: the
// backup follows every change of the current state, and a stroke ends
// before the states go.
#include "app/document/history_drawing_tools.h"
#include "app/view/drawing_tools_win.h"

void ConnectDrawingTools() {
  gHistoryDrawingTools.pfnRefreshDrawBackup = RefreshDrawBackup;
  gHistoryDrawingTools.pfnEndDrawingTool = EndDrawingTool;
  gHistoryDrawingTools.pfnSettleDrawing = EndStrokeAndPreview;
}
