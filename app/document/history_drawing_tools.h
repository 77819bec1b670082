#pragma once
// What the history asks of the drawing tools, which stand above it: their
// copy of the current state behind the preview follows every change, and a
// stroke or a preview ends before the states change under it. The drawing
// tools fill these when the program starts; a null entry means there are
// none, and the history does without (noted per entry).

struct HistoryDrawingTools {
  // After every history change, renew the copy of the current state behind
  // the preview and prepare the state for drawing; null: the history
  // prepares the current state itself (there is no preview).
  void (*pfnRefreshDrawBackup)();
  // End the active tool before the history is emptied; null: no tool is
  // active.
  void (*pfnEndDrawingTool)();
  // Before another state becomes the current one, end a held stroke
  // (keeping what it drew) or wipe the preview from the current state;
  // null: nothing is ever drawn between the history's changes.
  void (*pfnSettleDrawing)();
};
extern HistoryDrawingTools gHistoryDrawingTools;
