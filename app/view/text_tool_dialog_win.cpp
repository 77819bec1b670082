// "Enter Text": the text tool's modeless dialog. Its text, font and frame
// become the text mask that the draw window stamps; every change renders
// the mask again and the preview under the cursor follows at once.
#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "app/document/history.h"
#include "app/document/text_mask.h"
#include "app/host/program_dialogs_win.h"
#include "app/records/program_records.h"
#include "app/view/drawing_tools_win.h"
#include "app/view/image_view_record_win.h"
#include "app/view/image_view_win.h"
#include "framework/app/app_win.h"
#include "framework/draw/color.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

constexpr WORD kTextDialog = 2013;
constexpr int kTextEdit = 1163;
constexpr int kFontButton = 1019;
constexpr int kFrameCheck = 1050;
constexpr int kHelpButton = 9;
constexpr UINT kMsgOpenHelp = 32771;
constexpr UINT kMsgItemNotify = 33773;
constexpr WPARAM kSelectToolCommand = 3330;
constexpr DWORD kFontDialogFlags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_FORCEFONTEXIST;
constexpr INT kTwelvePoints = 120;  // tenths of a point

static_assert(sizeof(LOGFONTA) == sizeof(LogFontRecord), "the options keep a LOGFONTA");

// Where the dialog was when it last closed: it opens there again.
RECT gLastRect = {};
bool gPlaced = false;

// The font dialog's record, kept for the life of the process so that it
// remembers its colour and size between openings.
CHOOSEFONTA gFontDialog = {};
LOGFONTA gFontDialogFont = {};

HWND MainWindow() { return gImageView.hView ? GetAncestor(gImageView.hView, GA_ROOT) : nullptr; }

HFONT MakeTextFont() {
  LOGFONTA font;
  memcpy(&font, &gOptions.lfFont, sizeof(font));
  return CreateFontIndirectA(&font);
}

void SetTextFont(HWND dialog, HFONT font) {
  if (!font) return;
  SendDlgItemMessageA(dialog, kTextEdit, WM_SETFONT, WPARAM(font), TRUE);
  if (gImageView.hTextFont) DeleteObject(gImageView.hTextFont);
  gImageView.hTextFont = font;
}

void RenderMask() {
  CImage* image = ViewImage();
  if (!image || !gImageView.hTextFont) return;
  const int32_t frame = gOptions.iTextFrame ? gOptions.iBrushSize : 0;
  RenderTextMask(image, gImageView.szText, gImageView.hTextFont, frame, 0, gOptions.lfFont.lfHeight);
}

// The mask anew, and the preview under the cursor with it.
void Rerender() {
  // The old mask's preview is wiped before the mask it was made of goes.
  EndDrawHover();
  RenderMask();
  FollowCursor();
}

void ChooseTextFont(HWND dialog) {
  if (!gFontDialog.lStructSize) {
    gFontDialog.lStructSize = sizeof(gFontDialog);
    gFontDialog.lpLogFont = &gFontDialogFont;
    gFontDialog.iPointSize = kTwelvePoints;
    gFontDialog.Flags = kFontDialogFlags;
    gFontDialog.rgbColors = ColorToBgr(gOptions.cFore & 0xFFFFFF) & 0xFFFFFF;
  }
  gFontDialog.hwndOwner = dialog;
  memcpy(&gFontDialogFont, &gOptions.lfFont, sizeof(gFontDialogFont));
  gApp.EnterModal(true);
  const bool chosen = ChooseFontA(&gFontDialog) != FALSE;
  gApp.EnterModal(false);
  if (!chosen) return;
  memcpy(&gOptions.lfFont, &gFontDialogFont, sizeof(gOptions.lfFont));
  SetTextFont(dialog, MakeTextFont());
  Rerender();
}

// The edit takes the room the buttons below it leave.
void Layout(HWND dialog) {
  RECT client, button;
  GetClientRect(dialog, &client);
  HWND font = GetDlgItem(dialog, kFontButton);
  HWND frame = GetDlgItem(dialog, kFrameCheck);
  HWND help = GetDlgItem(dialog, kHelpButton);
  if (!font || !frame || !help) return;
  GetWindowRect(font, &button);
  RECT units = {7, 7, 0, 0};
  MapDialogRect(dialog, &units);
  const int margin = units.left, w = button.right - button.left, h = button.bottom - button.top;
  const int row = client.bottom - margin - h;
  MoveWindow(GetDlgItem(dialog, kTextEdit), margin, margin, client.right - 2 * margin,
             row - 2 * margin, TRUE);
  MoveWindow(font, margin, row, w, h, TRUE);
  MoveWindow(frame, 2 * margin + w, row, w, h, TRUE);
  MoveWindow(help, client.right - margin - w, row, w, h, TRUE);
}

void OnInit(HWND dialog) {
  if (gPlaced) {
    SetWindowPos(dialog, nullptr, gLastRect.left, gLastRect.top, gLastRect.right - gLastRect.left,
                 gLastRect.bottom - gLastRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    // Owned by nobody, the dialog would open at the screen's corner: the
    // first time it goes over the image it writes on.
    if (HWND main = MainWindow()) CenterWindow(dialog, nullptr, main);
    GetWindowRect(dialog, &gLastRect);
    gPlaced = true;
  }
  gFontDialog.hwndOwner = dialog;
  SendDlgItemMessageA(dialog, kTextEdit, EM_LIMITTEXT, kTextChars - 1, 0);
  SetTextFont(dialog, MakeTextFont());
  SetDlgItemTextA(dialog, kTextEdit, gImageView.szText);
  CheckDlgButton(dialog, kFrameCheck, gOptions.iTextFrame ? BST_CHECKED : BST_UNCHECKED);
  Layout(dialog);
  RenderMask();
}

void OnCommand(HWND dialog, int id, int code) {
  switch (id) {
    case kTextEdit:
      if (code != EN_CHANGE) return;
      GetDlgItemTextA(dialog, kTextEdit, gImageView.szText, sizeof(gImageView.szText));
      Rerender();
      return;
    case kFontButton:
      ChooseTextFont(dialog);
      return;
    case kFrameCheck:
      gOptions.iTextFrame = IsDlgButtonChecked(dialog, kFrameCheck) == BST_CHECKED ? 1 : 0;
      Rerender();
      return;
    case kHelpButton:
      if (HWND main = MainWindow()) PostMessageA(main, kMsgOpenHelp, 0, 0);
      return;
    case IDCANCEL:
      // Escape puts the dialog away; the text tool stays.
      ShowWindow(dialog, SW_HIDE);
      return;
  }
}

}  // namespace

INT_PTR CALLBACK TextToolDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(dialog);
      return TRUE;
    case WM_ACTIVATE:
      NameHelpTopicOnActivate(wParam, "Drawing.htm");
      return FALSE;
    case WM_SIZE:
      Layout(dialog);
      return TRUE;
    case WM_COMMAND:
      OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      // Closing leaves the text tool for the selection, which closes it.
      if (HWND main = MainWindow()) PostMessageA(main, kMsgItemNotify, kSelectToolCommand, 0);
      return TRUE;
    case WM_DESTROY:
      GetWindowRect(dialog, &gLastRect);
      gPlaced = true;
      if (gImageView.hTextFont) DeleteObject(gImageView.hTextFont);
      gImageView.hTextFont = nullptr;
      gImageView.hTextDialog = nullptr;
      return TRUE;
  }
  return FALSE;
}

void ShowTextToolDialog(bool show) {
  if (!show) {
    if (gImageView.hTextDialog) DestroyWindow(gImageView.hTextDialog);
    gImageView.hTextDialog = nullptr;
    return;
  }
  if (gImageView.hTextDialog) return;
  gImageView.hTextDialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kTextDialog),
                                              nullptr, TextToolDlgProc, LPARAM(&gImageView));
  if (gImageView.hTextDialog) ShowWindow(gImageView.hTextDialog, SW_SHOW);
}

HWND GetTextToolDialog() { return gImageView.hTextDialog; }
