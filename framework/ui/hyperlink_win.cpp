#include "framework/ui/hyperlink_win.h"

#include <commctrl.h>

#include <cstdio>

#include "framework/base/shell_start_win.h"
#include "framework/screen/monitors_win.h"
#include "framework/draw/font_cache_win.h"

namespace {

// Where a static finds its link while it is subclassed.
const char kLinkProperty[] = "ORVHyperlink";
constexpr COLORREF kLinkColor = RGB(0, 0, 255);
constexpr int kLinkPoints = 12;

// The link's font in a context for one paint: the context gets its old font
// back before the link's font is deleted, so no paint leaves a font behind.
class CLinkFont {
 public:
  CLinkFont(HDC dc, int dpi) : m_dc(dc) {
    m_font = CreateFontA(-MulDiv(kLinkPoints, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, FontCache().dialogFace);
    if (m_font) m_old = SelectObject(dc, m_font);
  }
  ~CLinkFont() {
    if (m_old) SelectObject(m_dc, m_old);
    if (m_font) DeleteObject(m_font);
  }
  CLinkFont(const CLinkFont&) = delete;
  CLinkFont& operator=(const CLinkFont&) = delete;

 private:
  HDC m_dc;
  HFONT m_font = nullptr;
  HGDIOBJ m_old = nullptr;
};

UINT FormatOfStyle(LONG_PTR style) {
  UINT format = DT_LEFT;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format = DT_CENTER; break;
    case SS_RIGHT: format = DT_RIGHT; break;
  }
  if ((style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS) format |= DT_PATH_ELLIPSIS;
  return format;
}

}  // namespace

bool CHyperlink::Attach(HWND dialog, int id, const char* target) {
  Detach();
  HWND control = GetDlgItem(dialog, id);
  if (!control) return false;
  m_id = id;
  m_hwndDialog = dialog;
  m_hwndStatic = control;
  m_szText[0] = '\0';
  GetWindowTextA(control, m_szText, sizeof(m_szText));
  snprintf(m_szTarget, sizeof(m_szTarget), "%s", target ? target : m_szText);
  if (!m_szText[0]) {
    snprintf(m_szText, sizeof(m_szText), "%s", m_szTarget);
    // What the link shows is its text, also for readers of the window text.
    SetWindowTextA(control, m_szText);
  }
  m_uFormat = FormatOfStyle(GetWindowLongPtrA(control, GWL_STYLE));
  SetPropA(control, kLinkProperty, this);
  m_pfnOldProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HyperlinkWndProc)));
  AddTooltip();
  InvalidateRect(control, nullptr, TRUE);
  return true;
}

void CHyperlink::AddTooltip() {
  m_hwndTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              m_hwndDialog, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!m_hwndTip) return;
  SetWindowPos(m_hwndTip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  TTTOOLINFOA tool = {};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = m_hwndDialog;
  tool.uId = reinterpret_cast<UINT_PTR>(m_hwndStatic);
  tool.lpszText = m_szTarget;
  SendMessageA(m_hwndTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void CHyperlink::Detach() {
  // The tooltip first: it subclassed the static after us, and taking its
  // subclass away leaves ours on top again.
  if (m_hwndTip) DestroyWindow(m_hwndTip);
  m_hwndTip = nullptr;
  if (m_hwndStatic && IsWindow(m_hwndStatic)) {
    // The static's own messages after this (its destruction comes after the
    // dialog's) go to its own procedure again, not through a forgotten link.
    if (GetWindowLongPtrA(m_hwndStatic, GWLP_WNDPROC) ==
        reinterpret_cast<LONG_PTR>(HyperlinkWndProc))
      SetWindowLongPtrA(m_hwndStatic, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOldProc));
    RemovePropA(m_hwndStatic, kLinkProperty);
  }
  m_hwndStatic = nullptr;
  m_hwndDialog = nullptr;
  m_id = 0;
  m_pfnOldProc = nullptr;
}

void CHyperlink::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(m_hwndStatic, &paint);
  if (!dc) return;
  RECT rect;
  GetClientRect(m_hwndStatic, &rect);
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  {
    CLinkFont font(dc, int(GetWindowDpi(m_hwndStatic)));
    SetTextColor(dc, kLinkColor);
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, m_szText, -1, &rect, m_uFormat | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (GetFocus() == m_hwndStatic) DrawFocusRect(dc, &rect);
  EndPaint(m_hwndStatic, &paint);
}

void CHyperlink::Open() {
  InvalidateRect(m_hwndStatic, nullptr, TRUE);
  UpdateWindow(m_hwndStatic);
  ShellStartAsDesktopUser(m_szTarget, nullptr, nullptr, "open", SW_SHOWNORMAL);
}

LRESULT CHyperlink::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = m_hwndStatic;
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills it
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(window, nullptr, TRUE);
      break;
    // A plain static is transparent to the mouse, which would give clicks
    // and the cursor to the dialog behind it.
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_SETCURSOR:
      SetCursor(LoadCursorA(nullptr, IDC_HAND));
      return TRUE;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      return 0;
    case WM_LBUTTONUP:
      if (GetFocus() == window) Open();
      return 0;
    case WM_KEYDOWN:
      if (wParam != VK_SPACE) break;
      if (GetFocus() == window) Open();
      return 0;
    case WM_NCDESTROY: {
      // Destroyed while still attached: the static ends with its own procedure.
      WNDPROC old = m_pfnOldProc;
      Detach();
      return CallWindowProcA(old, window, message, wParam, lParam);
    }
  }
  return CallWindowProcA(m_pfnOldProc, window, message, wParam, lParam);
}

LRESULT CALLBACK CHyperlink::HyperlinkWndProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  CHyperlink* link = static_cast<CHyperlink*>(GetPropA(window, kLinkProperty));
  if (!link || link->m_hwndStatic != window)
    return DefWindowProcA(window, message, wParam, lParam);
  return link->OnMessage(message, wParam, lParam);
}
