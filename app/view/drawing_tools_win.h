#pragma once
// The drawing tools: strokes on a working copy of the current state, the
// preview that follows the cursor between strokes (drawn into the state and
// wiped from a backup copy), the text tool's Enter Text dialog and picking
// colours from the screen.
#include <windows.h>

#include <cstdint>

// gOptions.iTool.
enum : int32_t {
  kToolSelect = 0,
  kToolPencil = 1,
  kToolLine = 2,
  kToolArrow = 3,
  kToolBox = 4,
  kToolInvert = 5,
  kToolFill = 6,
  kToolText = 7,
  kToolStamp = 8,
};

// Lets the backup go (the current state has changed) and prepares the state
// for drawing. The next copy is taken when a tool first needs one: a run
// that never draws pays for no copy of every state it pushes.
void RefreshDrawBackup();
// Puts the backup's pixels of the rectangle (the whole image when null) back
// into the current state and invalidates its view area; a rectangle
// reaching outside the image is ignored, and a backup that no longer fits
// the state is renewed instead.
void RestoreFromBackup(const RECT* rect);
// The same without touching the view (its caller paints): false when
// nothing was copied.
bool PutBackFromBackup(const RECT& rect);
// The backup of the current state, copied now when there is none; called
// before any preview is drawn, so the copy never holds one. False when no
// copy could be made: no preview is drawn then.
bool EnsureDrawBackup();
// Wipes the preview (a tool or the bar changed, or the state is about to be
// read, replaced, hidden or shown), even while the draw window is hidden; a
// stroke is left alone.
void EndDrawHover();
// Before the history changes its current state: a held stroke ends (kept
// when it drew something, as at its button up), else the preview is wiped.
void EndStrokeAndPreview();
// Ends a stroke before the history is emptied.
void EndDrawingTool();
void ShowDrawWindow(bool show);
void ShowTextToolDialog(bool show);
// Shows the draw window while a tool other than the selection is active with
// an image and Enter Text while the text tool is, hides them otherwise, and
// gives the current state the drawing pen.
void UpdateDrawingToolWindows();
HWND GetTextToolDialog();
// The screen pixel under the cursor as an opaque 0xAARRGGBB colour; false
// when the screen gives none there.
bool PickScreenColor(uint32_t* argb);
// Fills what the history asks of the drawing tools.
void ConnectDrawingTools();

INT_PTR CALLBACK TextToolDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Where the current stroke or preview is, for the draw window and the text
// dialog (draw_window_win.cpp).
bool IsStrokeActive();
// Sends the draw window a mouse move at the cursor, so that the preview
// follows a change at once.
void FollowCursor();
