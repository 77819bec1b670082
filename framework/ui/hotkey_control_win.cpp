// The hotkey field: the edit's and the button's subclasses, and the thread
// keyboard hook that turns keys into hotkey words.
#include "framework/ui/hotkey_control_win.h"

#include <algorithm>
#include <vector>

#include "framework/ui/list_item_win.h"
#include "framework/ui/ui_kit_win.h"

namespace {

// The "+" button sits inside a dialog's edit, and ids are how the dialog
// manager and the dialogs' own command handling tell controls apart: with
// the id of OK (1) the button could be taken for the dialog's OK button.
// No dialog of the program uses this id.
constexpr int kPlusButton = 50190;
constexpr int kCaretAfterText = 128;

// The live controls: the hook knows a hotkey field by the edits they
// attached, not by asking whatever window has the focus.
std::vector<CHotkeyControl*>& LiveControls() {
  static std::vector<CHotkeyControl*> controls;
  return controls;
}

CHotkeyControl* ControlOf(HWND window) {
  if (!window) return nullptr;
  for (CHotkeyControl* control : LiveControls())
    if (control->edit == window || control->button == window) return control;
  return nullptr;
}

bool IsModifierKey(WPARAM key) {
  return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN;
}

// The modifiers held at this key, as the thread's message queue has them:
// the asynchronous state already shows keys released after it.
unsigned HeldModifiers() {
  unsigned held = 0;
  if (GetKeyState(VK_CONTROL) < 0) held |= kHotkeyCtrl;
  if (GetKeyState(VK_MENU) < 0) held |= kHotkeyAlt;
  if (GetKeyState(VK_SHIFT) < 0) held |= kHotkeyShift;
  if (GetKeyState(VK_LWIN) < 0) held |= kHotkeyWin;
  return held;
}

// Each control hooks the thread; the first hook of the chain does the work
// and the others, called from inside it, only pass the key on.
bool gInHook = false;

LRESULT HandleKey(int code, WPARAM key, LPARAM keyData) {
  HWND focus = GetFocus();
  if (CHotkeyControl* control = ControlOf(focus); control && focus == control->edit) {
    const bool down = (keyData & (1L << 31)) == 0;
    // Print Screen may arrive as a release only.
    if (!IsModifierKey(key) && (down || key == VK_SNAPSHOT)) {
      const unsigned k = key == VK_BACK ? 0 : unsigned(key);
      control->SetHotkey(MakeHotkey(HeldModifiers(), k));
    }
    return CallNextHookEx(nullptr, code, key, keyData);  // the edit swallows it
  }
  HWND dialog = OpenHotkeyDialog();
  if (dialog && focus && GetAncestor(focus, GA_ROOT) == dialog) {
    CHotkeyControl* owner = reinterpret_cast<CHotkeyControl*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (owner && owner->list && focus == owner->list->listBox &&
        SendMessageA(dialog, MSG_HOTKEY_DIALOG_KEY, key, keyData) == 1)
      return 1;
  }
  return CallNextHookEx(nullptr, code, key, keyData);
}

LRESULT CALLBACK HotkeyKeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code != HC_ACTION || gInHook) return CallNextHookEx(nullptr, code, wParam, lParam);
  gInHook = true;
  const LRESULT result = HandleKey(code, wParam, lParam);
  gInHook = false;
  return result;
}

void PlaceButton(CHotkeyControl* control) {
  RECT client;
  GetClientRect(control->edit, &client);
  const int side = client.bottom;
  SetWindowPos(control->button, nullptr, client.right - side, 0, side, side,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageA(control->edit, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, side));
}

LRESULT CALLBACK HotkeyEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CHotkeyControl* control = ControlOf(window);
  if (!control || control->edit != window) return DefWindowProcA(window, message, wParam, lParam);
  WNDPROC base = control->editProc;
  switch (message) {
    // Typing never changes the text: only the hook sets it.
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
    case WM_SYSCHAR: case WM_PASTE: case WM_CUT: case WM_CLEAR: case WM_UNDO:
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;  // Tab, Return and Escape are hotkeys too
    case WM_SIZE: {
      const LRESULT result = CallWindowProcA(base, window, message, wParam, lParam);
      PlaceButton(control);
      return result;
    }
    case WM_ENABLE:
      EnableWindow(control->button, BOOL(wParam));
      break;
    case WM_SHOWWINDOW:
      if (wParam) control->SetHotkey(control->hotkey);
      break;
    case WM_COMMAND:
      if (LOWORD(wParam) == kPlusButton && HWND(lParam) == control->button) {
        gUiKit.RunModalDialog(GetParent(window), kHotkeyDialog, HotkeyDlgProc, LPARAM(control));
        SetFocus(window);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      control->Destroy();
      return CallWindowProcA(base, window, message, wParam, lParam);
  }
  return CallWindowProcA(base, window, message, wParam, lParam);
}

// The button never looks like a dialog's default button.
LRESULT CALLBACK HotkeyButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CHotkeyControl* control = ControlOf(window);
  if (!control || control->button != window) return DefWindowProcA(window, message, wParam, lParam);
  const LRESULT result = CallWindowProcA(control->buttonProc, window, message, wParam, lParam);
  if (message == WM_KILLFOCUS) {
    SendMessageA(window, BM_SETSTYLE, BS_PUSHBUTTON | BS_FLAT, TRUE);
    SendMessageA(window, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
  }
  return result;
}

}  // namespace

CHotkeyControl::CHotkeyControl() { InstallHook(); }

CHotkeyControl::~CHotkeyControl() { RemoveHook(); }

void CHotkeyControl::InstallHook() {
  if (!hook)
    hook = SetWindowsHookExA(WH_KEYBOARD, HotkeyKeyboardProc, nullptr, GetCurrentThreadId());
  if (!list) list = new CList;
  std::vector<CHotkeyControl*>& live = LiveControls();
  if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
}

void CHotkeyControl::RemoveHook() {
  if (hook) UnhookWindowsHookEx(hook);
  hook = nullptr;
  Destroy();
  delete list;
  list = nullptr;
  std::vector<CHotkeyControl*>& live = LiveControls();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void CHotkeyControl::Attach(HWND editWindow) {
  Destroy();
  hotkey = 0;
  if (!editWindow) return;
  edit = editWindow;
  SetWindowLongPtrA(edit, GWL_STYLE, GetWindowLongPtrA(edit, GWL_STYLE) | WS_CLIPCHILDREN);
  editProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HotkeyEditProc)));
  RECT client;
  GetClientRect(edit, &client);
  const int side = client.bottom;
  button = CreateWindowExA(0, "BUTTON", "+", WS_CHILD | WS_VISIBLE | BS_FLAT, client.right - side,
                           0, side, side, edit, reinterpret_cast<HMENU>(uintptr_t(kPlusButton)),
                           gUiKit.m_hInstance, nullptr);
  if (!button) return;
  SendMessageA(button, WM_SETFONT, SendMessageA(edit, WM_GETFONT, 0, 0), FALSE);
  buttonProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HotkeyButtonProc)));
  EnableWindow(button, IsWindowEnabled(edit));
  PlaceButton(this);
}

void CHotkeyControl::Destroy() {
  if (button && IsWindow(button)) DestroyWindow(button);
  button = nullptr;
  buttonProc = nullptr;
  if (edit && IsWindow(edit) && editProc &&
      GetWindowLongPtrA(edit, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(HotkeyEditProc))
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc));
  edit = nullptr;
  editProc = nullptr;
}

void CHotkeyControl::SetHotkey(uint16_t word) {
  hotkey = word;
  if (!edit) return;
  SetWindowTextA(edit, GetHotkeyName(word));
  SendMessageA(edit, EM_SETSEL, kCaretAfterText, kCaretAfterText);
}
