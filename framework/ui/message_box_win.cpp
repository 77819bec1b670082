// The framework's message box: dialog 50100 with an icon, a heading (the
// first line, bold on request) and the rest of the text, sized to the text,
// with the button set of the style word.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/text/string_table.h"
#include "framework/screen/monitors_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/ui/dialog_helpers_win.h"
#include "framework/ui/message_box_layout.h"
#include "framework/ui/ui_kit_win.h"

namespace {

// Resource id that RunBox passes to DialogBoxParamA; the control ids below are looked up in that
// dialog.
const int kMessageBoxDialog = 50100;
const int kIconControl = 50106;
const int kHeadingControl = 50108;
const int kTextControl = 50109;
// InitBox reads entry kButtonTexts with variant kButtonTextVariant[i] as the label of
// kBoxButtonIds[i], so both arrays must list the four buttons in the same order.
const uint16_t kButtonTexts = 0xF200;
const int kButtonTextVariant[4] = {0, 1, 4, 5};

// Each box keeps its own state, so a box opened from a box leaves the
// outer one's default button and fonts alone.
struct BoxState {
  // Window caption, the product name when the caller gives none.
  const char* caption;
  // The formatted text from RunBox; it stays owned by the caller and outlives the dialog.
  const char* message;
  unsigned style;
  // Set in InitBox and read by ApplyFonts to pick which button gets the default frame and the bold
  // font.
  int defaultButton;
  // The dialog's own font, or the app UI font when the dialog has none.
  HFONT normal;
  HFONT bold;
  // Buffer of strlen(message) + 1 bytes allocated and freed by RunBox; PrepareBoxText fills it in
  // LayOut.
  char* text;  // the message as shown, whole
};

// InitBox stores the pointer under DWLP_USER; before WM_INITDIALOG it reads null, which is why the
// dialog procedure checks it.
BoxState* StateOf(HWND dialog) {
  return reinterpret_cast<BoxState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The low four style bits select a system icon; any other kind gives null, and DrawBoxIcon then
// draws nothing.
LPCSTR IconOfKind(unsigned kind) {
  switch (kind) {
    case kBoxIconError: return IDI_HAND;
    case kBoxIconExclamation: return IDI_EXCLAMATION;
    case kBoxIconAsterisk: return IDI_ASTERISK;
    case kBoxIconQuestion: return IDI_QUESTION;
  }
  return nullptr;
}

// The beep InitBox plays once the box is laid out; kinds without a case give MB_OK.
UINT SoundOfKind(unsigned kind) {
  switch (kind) {
    case kBoxIconError: return MB_ICONHAND;
    case kBoxIconExclamation: return MB_ICONASTERISK;
    case kBoxIconAsterisk: return MB_ICONEXCLAMATION;
    case kBoxIconQuestion: return MB_ICONQUESTION;
  }
  return MB_OK;
}

// The control's screen rectangle, mapped as two points into dialog client coordinates; a missing
// control gives an all-zero rectangle.
RECT ControlRect(HWND dialog, int id) {
  RECT rect = {0, 0, 0, 0};
  HWND control = GetDlgItem(dialog, id);
  if (!control) return rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void Place(HWND dialog, int id, const RECT& rect) {
  SetWindowPos(GetDlgItem(dialog, id), nullptr, rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Width of each line on one line, and its height wrapped at the text width,
// as the statics draw them.
struct Measured {
  int lines;
  int* widths;
  int* heights;
};

// Two passes, because wrapping needs the text width and the text width needs the unwrapped widths.
// E.g. line widths 120 and 300 with maxWidth 480 give textWidth 308 after pass 0, and pass 1 then
// wraps every line at 308.
void MeasureLines(HWND dialog, const BoxState& state, int maxWidth, Measured* m, int* textWidth) {
  HDC dc = GetDC(dialog);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < m->lines; ++i) {
      int length = 0;
      const char* line = BoxLine(state.text, i, &length);
      // An empty line is measured as one space so a blank line still gets a line's height instead
      // of zero.
      if (length == 0) {
        line = " ";
        length = 1;
      }
      bool bold = i == 0 && (state.style & kBoxBoldHeading);
      HGDIOBJ old = SelectObject(dc, bold ? state.bold : state.normal);
      // Pass 0 starts at width 0 and DT_SINGLELINE with DT_CALCRECT stretches right to the line's
      // width; pass 1 fixes right at textWidth so DT_WORDBREAK grows only the bottom.
      RECT rect = {0, 0, pass == 0 ? 0 : *textWidth, 0};
      UINT flags = DT_CALCRECT | DT_NOPREFIX |
                   (pass == 0 ? DT_SINGLELINE : DT_WORDBREAK | DT_EDITCONTROL);
      DrawTextA(dc, line, length, &rect, flags);
      // The old font goes back before the next line and before ReleaseDC.
      SelectObject(dc, old);
      if (pass == 0) m->widths[i] = rect.right - rect.left;
      else m->heights[i] = rect.bottom - rect.top;
    }
    if (pass == 0) *textWidth = BoxTextWidth(m->widths, m->lines, maxWidth);
  }
  ReleaseDC(dialog, dc);
}

// A text taller than the screen goes into a read-only field that scrolls.
void MakeScrollingText(HWND dialog, const BoxState& state, const char* rest, const RECT& rect) {
  // The edit takes the static's id, so later WM_SETFONT sent to kTextControl reaches the edit. If
  // the copy below cannot be allocated, the box is left without a text field.
  DestroyWindow(GetDlgItem(dialog, kTextControl));
  size_t length = strlen(rest);
  // A multi-line edit breaks only at CR LF, so each '\n' gets a '\r' before it; length * 2 + 1
  // covers a text made only of line feeds. E.g. "a\nb" (3 bytes) becomes "a\r\nb" (4 bytes).
  char* crlf = static_cast<char*>(malloc(length * 2 + 1));
  if (!crlf) return;
  char* out = crlf;
  for (const char* in = rest; *in; ++in) {
    if (*in == '\n') *out++ = '\r';
    *out++ = *in;
  }
  *out = '\0';
  HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", crlf,
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                              rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                              dialog, reinterpret_cast<HMENU>(uintptr_t(kTextControl)),
                              gUiKit.m_hInstance, nullptr);
  // The edit keeps its own copy of its window text, so the buffer can go right after creation.
  free(crlf);
  if (edit) SendMessageA(edit, WM_SETFONT, WPARAM(state.normal), FALSE);
}

// The monitor under the centre of the owner, or of the desktop when there is no owner; LayOut
// allows the text a quarter of its width.
int MonitorWidthUnder(HWND window) {
  RECT area;
  GetWindowRect(window ? window : GetDesktopWindow(), &area);
  RECT monitor;
  GetMonitorRect((area.left + area.right) / 2, (area.top + area.bottom) / 2, &monitor, false);
  return monitor.right - monitor.left;
}

// Work-area height of the monitor nearest the dialog; LayOut subtracts the frame to get the most
// client height before the text has to scroll.
int WorkAreaHeight(HWND window) {
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork.bottom - info.rcWork.top;
}

// The button look: the default one bold with the default frame.
void ApplyFonts(HWND dialog, const BoxState& state) {
  // All four ids are visited; buttons the dialog lacks are skipped, and hidden ones are restyled
  // too.
  for (int id : kBoxButtonIds) {
    HWND button = GetDlgItem(dialog, id);
    if (!button) continue;
    bool isDefault = id == state.defaultButton;
    SendMessageA(button, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    SendMessageA(button, WM_SETFONT, WPARAM(isDefault ? state.bold : state.normal), TRUE);
  }
  SendDlgItemMessageA(dialog, kHeadingControl, WM_SETFONT,
                      WPARAM((state.style & kBoxBoldHeading) ? state.bold : state.normal), TRUE);
  SendDlgItemMessageA(dialog, kTextControl, WM_SETFONT, WPARAM(state.normal), TRUE);
}

// Order matters: the text is prepared and measured, the template positions are read before any
// Place moves a control, the layout is computed, then controls are placed and the window resized.
// InitBox runs this before CenterWindow so centring uses the final size.
void LayOut(HWND dialog, BoxState* state) {
  int lines = PrepareBoxText(state->message, state->text, strlen(state->message) + 1);
  // PrepareBoxText returns the line count; both arrays hold that many entries and are freed once
  // LayoutMessageBox is done with them.
  Measured m = {lines, new int[size_t(lines)], new int[size_t(lines)]};
  HWND owner = GetParent(dialog);
  int textWidth = 0;
  // E.g. a 1920-pixel monitor caps the text at 480 pixels.
  MeasureLines(dialog, *state, MonitorWidthUnder(owner) / 4, &m, &textWidth);

  BoxTemplate t;
  t.icon = ControlRect(dialog, kIconControl);
  RECT heading = ControlRect(dialog, kHeadingControl);
  t.textLeft = heading.left;
  t.headingTop = heading.top;
  RECT ok = ControlRect(dialog, IDOK);
  t.buttonWidth = ok.right - ok.left;
  t.buttonHeight = ok.bottom - ok.top;
  t.buttonTop = ok.top;
  RECT client;
  GetClientRect(dialog, &client);
  // The space below OK in the template; the layout keeps this margin however tall the box grows.
  t.bottomMargin = client.bottom - ok.bottom;
  RECT window;
  GetWindowRect(dialog, &window);
  // Window size minus client size (the client rect starts at 0,0) gives the frame; it is taken
  // after InitBox may have dropped the close box, so it matches the final style.
  int frameHeight = (window.bottom - window.top) - client.bottom;
  int frameWidth = (window.right - window.left) - client.right;
  BoxLayout b = LayoutMessageBox(t, m.heights, lines, textWidth, BoxButtonCount(state->style),
                                 WorkAreaHeight(dialog) - frameHeight);
  delete[] m.widths;
  delete[] m.heights;

  int headingLength = 0;
  const char* first = BoxLine(state->text, 0, &headingLength);
  // The prepared text holds every line in one string, so the heading is copied out with its own
  // terminator; if the copy fails, the heading keeps its template text.
  char* headingText = static_cast<char*>(malloc(size_t(headingLength) + 1));
  if (headingText) {
    memcpy(headingText, first, size_t(headingLength));
    headingText[headingLength] = '\0';
    SetDlgItemTextA(dialog, kHeadingControl, headingText);
    free(headingText);
  }
  Place(dialog, kHeadingControl, b.heading);
  int restLength = 0;
  const char* rest = lines > 1 ? BoxLine(state->text, 1, &restLength) : nullptr;
  if (!b.hasText) {
    DestroyWindow(GetDlgItem(dialog, kTextControl));
  } else if (b.scrolling) {
    MakeScrollingText(dialog, *state, rest, b.text);
  } else {
    SetDlgItemTextA(dialog, kTextControl, rest);
    Place(dialog, kTextControl, b.text);
  }
  // Shown buttons go left to right, each step the OK button's width plus the gap; hidden ones take
  // no slot. E.g. buttonsLeft 100, width 75, gap 6: Yes at 100, No at 181.
  int x = b.buttonsLeft;
  for (int id : kBoxButtonIds) {
    HWND button = GetDlgItem(dialog, id);
    bool shown = BoxShowsButton(state->style, id);
    ShowWindow(button, shown ? SW_SHOW : SW_HIDE);
    if (!shown) continue;
    SetWindowPos(button, nullptr, x, b.buttonTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    x += t.buttonWidth + b.gap;
  }
  // Client size plus frame gives the window size: client 400 x 180 with a 16 x 39 frame gives 416
  // x 219. The position stays; CenterWindow moves the box afterwards.
  SetWindowPos(dialog, nullptr, 0, 0, b.clientWidth + frameWidth, b.clientHeight + frameHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void InitBox(HWND dialog, BoxState* state) {
  // Stored first so StateOf finds the state for messages that the following calls send.
  SetWindowLongPtrA(dialog, DWLP_USER, LONG_PTR(state));
  int dpi = int(GetWindowDpi(dialog));
  // A reported DPI below 96 is raised to 96 for the fonts.
  if (dpi < 96) dpi = 96;
  state->bold = SetDialogFont(dialog, dpi);
  state->normal = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  if (!state->normal) state->normal = GetAppFont(kFontUI, dpi);
  HICON icon = (state->style & kBoxProgramIcon)
                   ? static_cast<HICON>(LoadImageA(gUiKit.m_hInstance, MAKEINTRESOURCEA(2),
                                                   IMAGE_ICON, 32, 32, LR_SHARED))
                   : LoadIconA(gUiKit.m_hInstance, MAKEINTRESOURCEA(1));
  SetDialogIcon(dialog, icon);
  SetWindowTextA(dialog, state->caption);
  if (!BoxHasCloseBox(state->style)) {
    // Yes and No must be answered: no close box, and Escape does nothing.
    SetWindowLongPtrA(dialog, GWL_STYLE, GetWindowLongPtrA(dialog, GWL_STYLE) & ~LONG_PTR(WS_SYSMENU));
    // SWP_FRAMECHANGED makes the window redraw its frame with the new style, without the close
    // box.
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  LayOut(dialog, state);
  CenterWindow(dialog, nullptr, nullptr);
  KeepOnTopOfParent(dialog);
  MessageBeep(SoundOfKind(state->style & 0x0F));
  // Labels come after the layout, which sizes buttons from the template's OK button and not from
  // their texts.
  for (int i = 0; i < 4; ++i) {
    const char* label = gStringTable.GetText(kButtonTexts, kButtonTextVariant[i]);
    if (label) SetDlgItemTextA(dialog, kBoxButtonIds[i], label);
  }
  state->defaultButton = BoxDefaultButton(state->style);
  SendMessageA(dialog, DM_SETDEFID, WPARAM(state->defaultButton), 0);
  // WM_INITDIALOG returns FALSE, so this focus stays instead of the dialog picking its first
  // control.
  SetFocus(GetDlgItem(dialog, state->defaultButton));
}

void DrawBoxIcon(const BoxState& state, const DRAWITEMSTRUCT& item) {
  HICON icon = nullptr;
  LPCSTR kind = IconOfKind(state.style & 0x0F);
  if (state.style & kBoxProgramIcon)
    icon = static_cast<HICON>(LoadImageA(gUiKit.m_hInstance, MAKEINTRESOURCEA(2), IMAGE_ICON, 32,
                                         32, LR_SHARED));
  else if (kind)
    icon = LoadIconA(nullptr, kind);
  if (!icon) return;
  // Width rounded down to even and drawn square at the top left: a 33-pixel control gives a
  // 32-pixel icon.
  int side = (item.rcItem.right - item.rcItem.left) & ~1;
  DrawIconEx(item.hDC, item.rcItem.left, item.rcItem.top, icon, side, side, 0, nullptr, DI_NORMAL);
}

INT_PTR CALLBACK MessageBoxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  BoxState* state = StateOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      // lParam is the BoxState that RunBox passed to DialogBoxParamA.
      InitBox(dialog, reinterpret_cast<BoxState*>(lParam));
      return FALSE;
    case WM_SHOWWINDOW:
      if (state && wParam) ApplyFonts(dialog, *state);
      break;
    case WM_DPICHANGED:
      if (state) {
        // The new DPI is in HIWORD(wParam) and the suggested window rectangle in lParam; only the
        // bold font is made anew.
        state->bold = SetDialogFont(dialog, HIWORD(wParam));
        ApplyFonts(dialog, *state);
        MoveToSuggestedRect(dialog, lParam);
      }
      return TRUE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!state || item->CtlID != kIconControl) break;
      DrawBoxIcon(*state, *item);
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      // Only the four answer ids end the box; any other command gets default handling.
      if (!state || (id != IDOK && id != IDCANCEL && id != IDYES && id != IDNO)) break;
      // Escape and the close box arrive as Cancel; a set without Cancel
      // answers them its own way.
      if (id == IDCANCEL && !BoxShowsButton(state->style, IDCANCEL)) {
        // E.g. an OK-only box answers Escape with 1, while a Yes/No box gets 0: the message is
        // swallowed and the box stays.
        id = BoxEscapeResult(state->style);
        if (id == 0) return TRUE;
      }
      HWND parent = GetParent(dialog);
      EndDialog(dialog, id);
      // The owner is brought to the top once the box has ended.
      if (parent) BringWindowToTop(parent);
      return TRUE;
    }
  }
  return FALSE;
}

// The owner a box falls back on: the foreground window, when it is one of
// this thread's (a box must not hang off another thread's window).
HWND OwnForegroundWindow() {
  HWND foreground = GetForegroundWindow();
  DWORD processId = 0;
  DWORD threadId = GetWindowThreadProcessId(foreground, &processId);
  // Both the process and the thread must match: a window of another thread in this process is
  // refused too.
  return foreground && processId == GetCurrentProcessId() && threadId == GetCurrentThreadId()
             ? foreground
             : nullptr;
}

}  // namespace

namespace {

int RunBox(CUiKit* app, HWND owner, const char* caption, char* text, unsigned style,
           int focusControl) {
  // The focused window before the box, restored afterwards when no focusControl is given.
  HWND focus = GetFocus();
  if (!owner) owner = OwnForegroundWindow();
  if (owner) {
    app->ShowOwner(owner);
    SetForegroundWindow(owner);
  }
  // Both blocks live on the heap until DialogBoxParamA returns; allocation failure returns -666
  // without showing anything.
  BoxState* state = static_cast<BoxState*>(calloc(1, sizeof(BoxState)));
  char* shown = static_cast<char*>(malloc(strlen(text) + 1));
  if (!state || !shown) {
    free(state);
    free(shown);
    return -666;
  }
  state->caption = caption ? caption : app->m_szProductName;
  state->message = text;
  state->style = style;
  state->text = shown;
  // EnterModal(true) and EnterModal(false) bracket the modal loop.
  app->EnterModal(true);
  INT_PTR result = DialogBoxParamA(app->m_hInstance, MAKEINTRESOURCEA(kMessageBoxDialog), owner,
                                   MessageBoxDlgProc, LPARAM(state));
  app->EnterModal(false);
  free(shown);
  free(state);
  if (owner && focusControl) FocusDlgItem(owner, focusControl);
  else if (focus && IsWindow(focus)) SetFocus(focus);
  // The id passed to EndDialog, or DialogBoxParamA's own failure result.
  return int(result);
}

// Formats the whole text, however long.
char* FormatAll(const char* format, va_list arguments) {
  // The count pass consumes a va_list, so it works on a copy and the original is left for the
  // second pass. E.g. "%d items" with 12 gives length 8 and a 9-byte buffer; a negative length
  // gives null.
  va_list copy;
  va_copy(copy, arguments);
  int length = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  char* text = length >= 0 ? static_cast<char*>(malloc(size_t(length) + 1)) : nullptr;
  if (text) vsnprintf(text, size_t(length) + 1, format, arguments);
  return text;
}

// Shows a formatted text and frees it; -666 when it could not be made.
int ShowFormatted(CUiKit* app, HWND owner, const char* caption, char* text, unsigned style,
                  int focusControl) {
  // A null text from FormatAll returns -666 without showing a box.
  if (!text) return -666;
  int result = RunBox(app, owner, caption, text, style, focusControl);
  free(text);
  return result;
}

}  // namespace

// The format arguments follow focusControl; a null format shows an empty text.
int CUiKit::ShowMessage(HWND owner, const char* caption, const char* format, unsigned style,
                      int focusControl, ...) {
  va_list arguments;
  va_start(arguments, focusControl);
  char* text = FormatAll(format ? format : "", arguments);
  va_end(arguments);
  return ShowFormatted(this, owner, caption, text, style, focusControl);
}

int CUiKit::ShowMessageText(HWND owner, const char* caption, uint16_t textId, int variant,
                          unsigned style, int focusControl, ...) {
  // A missing string-table entry gives an empty format, so the box shows an empty text.
  const char* format = gStringTable.GetText(textId, variant);
  va_list arguments;
  va_start(arguments, focusControl);
  char* text = FormatAll(format ? format : "", arguments);
  va_end(arguments);
  return ShowFormatted(this, owner, caption, text, style, focusControl);
}
