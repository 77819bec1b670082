#pragma once
// The main window: its procedure, the command handler, the status panes,
// showing and hiding, the global hotkeys, and the small helpers that
// commands, the view and the drawing tools share.
#include <windows.h>

#include <cstdint>

#include "app/host/main_window_handle_win.h"

class CRaster;

constexpr uint16_t kMainWindowId = 0;
constexpr uint32_t kMainWindowFlags = 9219;  // taskbar button, sizable, forwarded requests, dropped files

extern char gszHelpTopic[260];
// 1 while the clipboard offers a device-independent bitmap (Paste is enabled).
extern uint8_t gbClipboardHasDib;

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// commandId: the id in the low word, the variant in the high word. 0 when
// handled, 1 when the id is not the program's.
int CommandHandler(HWND window, WPARAM commandId, LPARAM lParam);

// Fills the interfaces the folders below it reach the main window through.
void ConnectMainWindow();

// Returns whether the main window was visible before.
int ShowMainWindow(int show);
void UpdateStatusBar(int partial);
void SetStatusDimensions(int width, int height);
void SetStatusPosition(int x, int y);
bool IsSizeChanged();
bool ConfirmDiscardImage();
void RegisterHotkeys(int registerThem, int report);
void ActivateProfile(int32_t index);
// The system colour dialog over a colour item (3260, 3270) or the palette's
// selected slot (3280); false on Cancel, which leaves the colour.
bool ChooseCustomColor(uint16_t colorCommand);
void SetPickedColor(int which, uint32_t argb);
void SelectDrawTool(int tool);
int SendCurrentImage(const char* destination);
int DragOutImage();
// Removes the files dragged-out images left for their drop targets (at exit).
void DeleteDragOutFiles();
// The options' drawing colours, brush and palette go to the draw bar's
// items and the current image's pen.
void ApplyDrawColors();
LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam);

// The status bar's progress display while an operation runs.
void BeginBusy(const char* text, CRaster* image);
void EndBusy();
void SetProgress(const char* text, int step, int count);

// Hides the main window after a delivered image when the options ask so.
void HideAfterAction(uint32_t result);
