#include "framework/upkeep/about_box_win.h"

#include <cstdio>
#include <cstring>

#include "framework/ui/dialog_helpers_win.h"
#include "framework/ui/hyperlink_win.h"
#include "framework/window/window_flags.h"
#include "framework/app/app_win.h"
#include "framework/upkeep/config_archive_win.h"
#include "framework/upkeep/config_backup_win.h"
#include "framework/upkeep/update_check_win.h"

namespace {

constexpr uint16_t kAboutTexts = 61445;  // 0 the heading's format, 1 the line, 2 the web address
constexpr uint16_t kDoneTexts = 61450;   // 0 restored, 1 backed up, 2 reset
constexpr uint16_t kRestartText = 61451;
constexpr unsigned kDoneStyle = 276;     // asterisk, OK, bold heading
constexpr unsigned kRestartStyle = 296;  // question, OK and Cancel, bold heading
constexpr uint16_t kProgramIcon = 1;

// The box's three links; one box is open at a time.
CHyperlink gWebLink;
CHyperlink gProgramLink;
CHyperlink gDataLink;

// The heading: the product and its version, in the heading font.
void ShowHeading(HWND dialog, HFONT font) {
  const char* format = gStringTable.GetTextOrEmpty(kAboutTexts, 0);
  char heading[400];
  // The table's own format takes the product and three numbers.
  FormatTableText(heading, sizeof(heading), format[0] ? format : "%s v%d.%d.%d",
                  gApp.m_szProductName, int(gApp.m_ulVersionMajor), int(gApp.m_ulVersionMinor),
                  int(gApp.m_ulVersionBuild));
  SetDlgItemTextA(dialog, kIdAboutHeading, heading);
  if (font) SendDlgItemMessageA(dialog, kIdAboutHeading, WM_SETFONT, WPARAM(font), TRUE);
}

void InitDialog(HWND dialog) {
  HFONT heading = PrepareDialog(dialog);
  SetWindowTextA(dialog, gApp.m_szProductName);
  ShowHeading(dialog, heading);
  SetDlgItemTextA(dialog, kIdAboutLine, gStringTable.GetTextOrEmpty(kAboutTexts, 1));
  char programFolder[sizeof(gApp.m_install.szProgramFolder) + 1] = {};
  memcpy(programFolder, gApp.m_install.szProgramFolder, sizeof(gApp.m_install.szProgramFolder));
  gWebLink.Attach(dialog, kIdAboutWebLink, gStringTable.GetTextOrEmpty(kAboutTexts, 2));
  gProgramLink.Attach(dialog, kIdAboutProgramLink, programFolder);
  gDataLink.Attach(dialog, kIdAboutDataLink, gApp.m_szDataFolder);
  EnableWindow(GetDlgItem(dialog, IDHELP), gApp.GetWindowCount() > 0);
  // On OK, not on the first link: a key pressed at once opens nothing.
  SetFocus(GetDlgItem(dialog, IDOK));
}

// The program's icon, square, as wide as the static rounded down to even.
void DrawIcon(const DRAWITEMSTRUCT* item) {
  int size = (item->rcItem.right - item->rcItem.left) & ~1;
  HICON icon = static_cast<HICON>(LoadImageA(gApp.m_hInstance, MAKEINTRESOURCEA(kProgramIcon),
                                             IMAGE_ICON, size, size, 0));
  if (!icon) return;
  DrawIconEx(item->hDC, item->rcItem.left, item->rcItem.top, icon, size, size, 0, nullptr,
             DI_NORMAL);
  DestroyIcon(icon);
}

void Backup(HWND dialog) {
  // The newest state and the program's own settings go into the backup.
  gApp.SaveState();
  gApp.SendToActiveWindow(33772, 0, 0);
  if (BackupConfiguration(dialog, kBackupSave, nullptr) == kBackupDone)
    gApp.ShowMessageText(dialog, nullptr, kDoneTexts, 1, kDoneStyle, 0);
}

// Restore or reset: staged for the next start, which the user may ask for now.
void Stage(HWND dialog, int mode) {
  if (BackupConfiguration(dialog, mode, nullptr) != kBackupDone) return;
  int done = mode == kBackupRestore ? 0 : 2;
  if (gApp.ShowMessage(dialog, nullptr, "%s\n%s", kRestartStyle, 0,
                       gStringTable.GetTextOrEmpty(kDoneTexts, done),
                       gStringTable.GetTextOrEmpty(kRestartText, 0)) != IDOK)
    return;
  EndDialog(dialog, IDOK);
  gApp.RequestRestart(-1, nullptr, true);
}

bool OnCommand(HWND dialog, int id) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
      EndDialog(dialog, id);
      return true;
    case IDHELP:
      RequestDialogHelp(kHelpAboutTopic);
      return true;
    case kIdAboutBackup:
      Backup(dialog);
      return true;
    case kIdAboutRestore:
      Stage(dialog, kBackupRestore);
      return true;
    case kIdAboutReset:
      Stage(dialog, kBackupReset);
      return true;
    case kIdAboutArchive:
      gApp.RunModalDialog(dialog, kArchiveDialogId, ArchiveDlgProc, 0);
      return true;
    case kIdAboutUpdate:
      ShowUpdateCheckDialog(dialog);
      return true;
  }
  return false;
}

}  // namespace

DWORD ShowAboutBox(HWND owner, LPARAM page) {
  if (!owner && gApp.GetWindowCount() > 0) owner = gApp.GetWindowAt(0)->hwnd;
  if (owner) {
    CAppWindow* frame = gApp.FindAppWindow(owner);
    if (!frame) {
      ShowWindow(owner, SW_SHOW);
      SetForegroundWindow(owner);
    } else if (!(frame->flags & kWindowNoRescale)) {
      frame->Show(SW_SHOW, -1);
      SetForegroundWindow(owner);
    }
  }
  gApp.EnterModal(true);
  DialogBoxParamA(gApp.m_hInstance, MAKEINTRESOURCEA(kAboutDialogId), owner, AboutDlgProc, page);
  gApp.EnterModal(false);
  return GetLastError();
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(dialog);
      return FALSE;  // the focus is set
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != kIdAboutIcon && item->CtlID != kIdAboutSmallIcon) break;
      DrawIcon(item);
      return TRUE;
    }
    case WM_DPICHANGED: {
      HFONT heading = SetDialogFont(dialog, HIWORD(wParam));
      if (heading) SendDlgItemMessageA(dialog, kIdAboutHeading, WM_SETFONT, WPARAM(heading), TRUE);
      MoveToSuggestedRect(dialog, lParam);
      return TRUE;
    }
    case WM_HELP:
      RequestDialogHelp(kHelpAboutTopic);
      return TRUE;
    case WM_COMMAND:
      if (OnCommand(dialog, LOWORD(wParam))) return TRUE;
      break;
    case WM_DESTROY:
      gWebLink.Detach();
      gProgramLink.Detach();
      gDataLink.Detach();
      break;
  }
  return FALSE;
}
