// The main window's procedure: window messages, hotkeys, dropped files,
// tray clicks and the program's private messages become work.
#include "app/mainwindow/main_window_win.h"

#include <shellapi.h>

#include <cstring>
#include <initializer_list>

#include "app/capture/capture_overlay_win.h"
#include "app/capture/screen_area_win.h"
#include "app/document/history.h"
#include "app/host/command_ids.h"
#include "app/mainwindow/after_first_paint_win.h"
#include "app/mainwindow/clipboard_text_win.h"
#include "app/mainwindow/main_window_rules.h"
#include "app/mainwindow/main_window_shared_win.h"
#include "app/operations/image_operations.h"
#include "app/printing/printing_win.h"
#include "app/profiles/profile_execution.h"
#include "app/profiles/profile_list.h"
#include "app/profiles/profile_menu.h"
#include "app/records/program_records.h"
#include "app/records/settings_report_win.h"
#include "app/scanning/scanning_win.h"
#include "app/script/command_line_win.h"
#include "app/sendto/send_to_list_win.h"
#include "app/view/drawing_tools_win.h"
#include "app/view/image_view_win.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

uint8_t gbClipboardHasDib = 0;

namespace {

constexpr uint16_t kProfileNotLoadedText = 10009;
constexpr uint16_t kBusyText = 10005;
constexpr uint16_t kStepOpenBit = 3;
constexpr UINT kClipboardSettleMs = 50;
constexpr UINT_PTR kClipboardSettleTimer = 0x4238;
constexpr uint16_t kIconProgram = 1;
// The view menu's entries after the bars, and room for the bars.
constexpr int kViewMenuIds = 64;

// What the hotkeys of other profiles run: a record of their own, so that
// the current profile stays as it is.
ProfileRecord gHotkeyProfile;

void PostCommand(HWND window, uint16_t id) { PostMessageA(window, MSG_ITEM_NOTIFY, id, 0); }

void OnClose(HWND window) {
  if (gOptions.iCloseToTray) {
    PostCommand(window, kCmdHide);
    return;
  }
  if (!ConfirmDiscardImage()) return;
  SaveSettingsOnExit();
  PostQuitMessage(0);
}

void OnHotkey(int id) {
  if (IsProgramBusy()) return;
  if (id == 0) {
    CommandHandler(ghwndMain, kCmdNew, 0);
  } else if (id == 1) {
    ShowMainWindow(1);
  } else if (id >= 2 && id < kHotkeyCount) {
    if (LoadProfileByName(gOptions.hkHotkey[id].profile, &gHotkeyProfile) != 0) {
      ShowProgramBox(kProfileNotLoadedText, kBoxNote);
      return;
    }
    RunProfile(&gHotkeyProfile);
  }
}

// Each dropped file in order: through the current profile when it opens
// files, else straight into the history. The first failure ends the drop.
void OnDropFiles(HWND window, HDROP drop) {
  if (IsProgramBusy()) {
    DragFinish(drop);
    return;
  }
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    char path[MAX_PATH];
    OperationError result;
    // A name the program's paths cannot hold is refused, never cut.
    if (DragQueryFileA(drop, i, nullptr, 0) >= sizeof(path)) {
      result = OperationCode(OpOpen, ErrFileNotFound);
    } else {
      DragQueryFileA(drop, i, path, sizeof(path));
      if (gCurrentProfile.ulSteps & (1u << kStepOpenBit)) {
        const uint8_t mode = gCurrentProfile.iSOMode;
        char file[sizeof(gCurrentProfile.szSOFile)];
        memcpy(file, gCurrentProfile.szSOFile, sizeof(file));
        gCurrentProfile.iSOMode = 1;
        memcpy(gCurrentProfile.szSOFile, path, strlen(path) + 1);
        result = ExecuteProfile(&gCurrentProfile);
        gCurrentProfile.iSOMode = mode;
        memcpy(gCurrentProfile.szSOFile, file, sizeof(file));
      } else {
        result = LoadImageFile(path);
        RefreshView(1, gOptions.iAutoZoom);
      }
    }
    if (result != 0) {
      ReportOperationError(result);
      break;
    }
  }
  DragFinish(drop);
  SetFocus(window);
}

void OnTrayNotify(HWND window, UINT mouseMessage) {
  const TrayAction action = DecideTrayAction(mouseMessage, gOptions.iTrayClick, gOptions.iTrayAction);
  if (action == kTrayNothing || IsProgramBusy()) return;
  if (action == kTrayRunProfile) {
    PostCommand(window, kCmdNew);
  } else if (action == kTrayToggleWindow) {
    ShowMainWindow(!IsWindowVisible(window) || IsIconic(window) ? 1 : 0);
  } else {
    // The entry a double click would run is shown as the default.
    const uint16_t standard = gOptions.iTrayAction ? kCmdTrayNew : kCmdShowMain;
    for (uint16_t id : {kCmdTrayNew, kCmdShowMain}) {
      CommandRecord* command = gApp.Command(id);
      if (!command) continue;
      if (id == standard) command->flags |= kCommandBold;
      else command->flags &= ~kCommandBold;
    }
    POINT cursor;
    GetCursorPos(&cursor);
    SetForegroundWindow(window);
    gApp.TrackMenu(kMenuTray, &cursor, window);
  }
}

// A change is looked at once the clipboard has been left alone for a
// moment, so that the program that wrote it has finished with it: each
// change starts the pause again, and a burst of changes (Wine reports two
// when X takes the clipboard over from a Windows program, a few milliseconds
// apart) is looked at once, as it stands after the last one.
void AwaitClipboardSettled(HWND window) { SetTimer(window, kClipboardSettleTimer, kClipboardSettleMs, nullptr); }

void OnClipboardSettled(HWND window) {
  static bool looking = false;
  static DWORD lookedAt = 0;
  KillTimer(window, kClipboardSettleTimer);
  // A box or the browser's start inside the look lets the timer through
  // again: that change waits for this look to end.
  if (looking) {
    AwaitClipboardSettled(window);
    return;
  }
  // A report of a change already looked at is no change.
  const DWORD sequence = GetClipboardSequenceNumber();
  if (sequence != 0 && sequence == lookedAt) return;
  lookedAt = sequence;
  looking = true;
  gbClipboardHasDib = IsClipboardFormatAvailable(CF_DIB) ? 1 : 0;
  gApp.EnableCommand(kCmdPaste, gbClipboardHasDib != 0);
  OnClipboardUpdate();
  looking = false;
}

void OnProcessCommandLine(WPARAM stayHidden) {
  if (IsProgramBusy()) {
    DiscardCommandLine();
    ShowMainWindow(1);
    ShowProgramBox(kBusyText, kBoxIconExclamation | kBoxOk);
    return;
  }
  // The settings the start could not read are told here, before the command
  // line runs (what it does may save them), and not before the loop: a key
  // pressed as that box closed would then run a profile first, and this
  // message, still queued, would find the program busy in the middle of it.
  ShowStartSettingsReport();
  ProcessCommandLine();
  if (stayHidden != 1) ShowMainWindow(1);
}

// The View menu: the window's bars, then the zoom, clipboard text and
// options entries.
const uint16_t* ViewMenuIds() {
  static uint16_t ids[kViewMenuIds];
  int n = 0;
  for (int i = 0; i < gApp.GetBarCount() && n < kViewMenuIds - 8; ++i) {
    CDockBar* bar = gApp.GetBarAt(i);
    if (bar->frameId != kMainWindowId) continue;
    ids[n++] = bar->id;
    gApp.CheckCommand(bar->id, bar->IsVisible());
  }
  for (uint16_t id : {kSeparatorCommand, uint16_t(kMenuZoom), kSeparatorCommand,
                      uint16_t(kCmdClipboardText), kSeparatorCommand, uint16_t(kCmdOptions)})
    ids[n++] = id;
  ids[n] = kListEnd;
  return ids;
}

const char* DynamicText(WPARAM id, LPARAM variant) {
  if (variant != 0) return nullptr;
  if (id < kProfileCommandLimit) return GetProfileMenuEntry(int32_t(id));
  if (id >= kFirstSendToCommand && id <= kLastSendToCommand)
    return GetSendToName(int(id - kFirstSendToCommand));
  return nullptr;
}

bool ClickLandsOnView() {
  HWND view = GetImageViewWindow();
  if (!view) return false;
  POINT cursor;
  GetCursorPos(&cursor);
  HWND under = WindowFromPoint(cursor);
  return under == view || IsChild(view, under);
}

void OnMouseWheel(HWND window, int delta) {
  if (!IsHistoryIndexValid(giCurrentImage)) return;
  const int next = ZoomIndexAfterWheel(giZoomIndex, delta);
  if (next < 0) return;
  POINT cursor;
  GetCursorPos(&cursor);
  SetImageViewZoomAnchor(cursor);
  SetZoomIndex(next, -1);
  CommandHandler(window, kCmdZoom, -1);
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      EndPrintJob();
      break;
    case WM_CLOSE:
      OnClose(window);
      return 0;
    case WM_ENDSESSION:
      if (!wParam) return 0;
      // The session ends: no box could wait for an answer now.
      SaveSettingsOnExit(false);
      PostQuitMessage(0);
      return 1;
    case WM_QUIT:
      SaveSettingsOnExit();
      PostQuitMessage(0);
      return 1;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) gszHelpTopic[0] = '\0';
      break;
    case WM_DISPLAYCHANGE:
      UpdateMultiMonitorFlag();
      UpdateImageView(0);
      break;
    case WM_MOUSEACTIVATE:
      // An activating click never draws.
      if (GetForegroundWindow() != window && ClickLandsOnView()) return MA_ACTIVATEANDEAT;
      break;
    case WM_MOUSEMOVE: {
      POINT at;
      GetCursorPos(&at);
      if (ScreenToImagePoint(&at)) at = POINT{-1, -1};
      SetStatusPosition(at.x, at.y);
      break;
    }
    case WM_MOUSEWHEEL:
      OnMouseWheel(window, GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_DROPFILES:
      OnDropFiles(window, reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_HOTKEY:
      OnHotkey(int(wParam));
      return 0;
    case WM_APPCOMMAND:
      switch (GET_APPCOMMAND_LPARAM(lParam)) {
        case APPCOMMAND_BROWSER_BACKWARD:
          PostCommand(window, kCmdUndo);
          return TRUE;
        case APPCOMMAND_BROWSER_FORWARD:
          PostCommand(window, kCmdRedo);
          return TRUE;
      }
      break;
    case WM_CLIPBOARDUPDATE:
    case MSG_CLIPBOARD_CHANGED:
      AwaitClipboardSettled(window);
      return 0;
    case MSG_DEVICE_LIST_READY:
      UpdateStatusBar(0);
      return 0;
    case MSG_OPEN_HELP:
      gApp.ShowHelp("Brightwarden.chm", gszHelpTopic);
      return 0;
    case MSG_HELP_REQUEST:
      // Any program may send it: wParam only picks one of our own topics.
      if (const char* topic = HelpRequestTopicName(wParam, gszHelpTopic))
        gApp.ShowHelp("Brightwarden.chm", topic);
      return 0;
    case WM_HELP:
      // F1 is the Manual command's key, which has opened the manual; the
      // help the system derives from the same key press would open it again.
      return TRUE;
    case MSG_CLIENT_SIZED:
      if (CAppWindow* frame = gApp.FindAppWindow(window)) LayoutImageView(frame->clientRect);
      return 0;
    case MSG_SAVE_SETTINGS:
      // A backup takes the files as they are on disk: a file that could
      // not be written is named, or the backup would hold older settings
      // without a word.
      SaveSettingsAndTell();
      return 0;
    case MSG_ITEM_NOTIFY:
      if (IsProgramBusy() && !CommandPassesWhileBusy(LOWORD(wParam))) return 0;
      if (CommandHandler(window, wParam, lParam) == 0) return 0;
      break;
    case MSG_GET_MENU_IDS:
      if (wParam == kMenuView) return reinterpret_cast<LRESULT>(ViewMenuIds());
      // The Profile menu and the toolbar's Profile button list the same profiles.
      if (wParam == kMenuProfile || wParam == kCmdProfile)
        return reinterpret_cast<LRESULT>(GetProfileMenuIds());
      break;
    case MSG_TRAY_NOTIFY:
      OnTrayNotify(window, UINT(lParam));
      return 0;
    case MSG_BAR_SHOWN: {
      const CDockBar* bar = reinterpret_cast<const CDockBar*>(lParam);
      if (bar && bar->id == kBarDraw) {
        gOptions.iShowDrawBar = wParam ? 1 : 0;
        EndDrawHover();
        UpdateStatusBar(0);
      }
      break;
    }
    case MSG_DRAW_SENDTO_ICON:
      // The framework's own owner-drawn images come the same way.
      if (DrawSendToIcon(reinterpret_cast<HDC>(wParam), reinterpret_cast<DrawIconRecord*>(lParam)))
        return 1;
      break;
    case WM_PROCESSCMDLINE:
      OnProcessCommandLine(wParam);
      return 0;
    case WM_TIMER:
      if (wParam == kClipboardSettleTimer) {
        OnClipboardSettled(window);
        return 0;
      }
      if (OnAfterFirstPaintTimer(window, wParam)) return 0;
      break;
    case MSG_REFRESH_TRAY:
      gApp.SetTrayIcon(kMainWindowId, gOptions.iTrayIcon ? kIconProgram : -1, nullptr);
      return 0;
    case MSG_ITEM_DBLCLK:
      if (LOWORD(wParam) == kCmdColorPalette && !IsProgramBusy()) {
        // A double click edits the slot, which then draws.
        if (ChooseCustomColor(kCmdColorPalette))
          CommandHandler(window, MAKEWPARAM(kCmdColorPalette, 1), 0);
        return 0;
      }
      break;
    case MSG_QUIT_PROGRAM:
      PostCommand(window, kCmdExit);
      return 0;
    case MSG_GET_DYNAMIC_TEXT:
      if (const char* text = DynamicText(wParam, lParam)) return reinterpret_cast<LRESULT>(text);
      break;
    case MSG_SENDTO_OPENS_POPUP:
      if (wParam == kCmdSendTo)
        return strcmp(gSysProfile.szDSTarget, "<Ask for destination>") == 0 || lParam == 1;
      break;
    case MSG_ITEM_DRAG_OUT:
      if (lParam == 0) DragOutImage();
      return 0;
    case MSG_SCANNED_PAGE:
      return TakeScannedPage(lParam);
  }
  return AppWindowDefProc(window, message, wParam, lParam);
}
