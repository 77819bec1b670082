/*
 * Test support for the Windows UI framework. It covers one-time framework setup and a frame window
 * whose procedure records item notices in gNotices. The frame also answers owner queries from
 * globals that tests set beforehand. Mouse and keyboard input is synthesized through SendInput,
 * usually followed by a message pump so the UI thread handles it at once. Screen helpers and an
 * in-memory dialog template builder support the tests. For message boxes, DriveBox runs on a
 * second thread while the UI thread sits in the box's modal loop: it finds the box, records what
 * it shows into a BoxSeen, then closes it by keys or by a posted IDOK. SetUpFramework must run on
 * the UI thread before any frame or item is made.
 */
#include "tests/framework/ui/ui_harness_win.h"

#include "framework/screen/dpi_api_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/draw/draw_helpers_win.h"
#include "framework/draw/icon_list_win.h"
#include "framework/ui/ui_item_win.h"
#include "tests/support/test_paths.h"
#include "tests/support/unix_command_win.h"

#include <cstring>

// The same colour fills the frame in WM_PAINT and in MSG_PAINT_BACKGROUND, so an item painting the
// frame's background matches the frame.
COLORREF gFrameBackground = RGB(255, 0, 0);
const char* gDynamicText = nullptr;
uint16_t* gMenuIdsAnswer = nullptr;
COLORREF gOwnerDrawnColor = RGB(0, 0, 255);
void (*gFrameAppMessage)(WPARAM wParam) = nullptr;

namespace {

// Registered as language 0 by SetUpFramework; the kTextTableEnd record ends the table.
TextRecord gTestTexts[] = {
    {kTestText, {"Alpha", "Ctrl+A", "Alpha does a"}},
    {kTestTextLong, {"A rather long label for the entry"}},
    {kTestTextShort, {"B", nullptr, "B does b", nullptr, "WWWWWWWW"}},
    {kTextTableEnd, {}},
};

std::vector<Notice> gNotices;

// The three item messages are recorded and answered with 0. WM_CHAR is recorded and then still
// reaches AppWindowDefProc.
LRESULT CALLBACK TestFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case MSG_ITEM_NOTIFY: case MSG_ITEM_DBLCLK: case MSG_ITEM_DRAG_OUT: case WM_CHAR:
      gNotices.push_back({message, wParam, lParam});
      if (message != WM_CHAR) return 0;
      break;
    case WM_APP:
      if (gFrameAppMessage) gFrameAppMessage(wParam);
      return 0;
    case MSG_GET_MENU_IDS:
      // The pointer itself is the answer; null means the owner has no list.
      return LRESULT(gMenuIdsAnswer);
    case MSG_DRAW_ICON: {
      DrawIconRecord* record = reinterpret_cast<DrawIconRecord*>(lParam);
      // A zero wParam is a size query: only the rect's right and bottom are set, both to 16.
      // Otherwise the rect is filled in gOwnerDrawnColor on the DC in wParam.
      if (!wParam) {
        record->rect.right = record->rect.bottom = 16;
        return 1;
      }
      FillRectColor(reinterpret_cast<HDC>(wParam), record->rect, gOwnerDrawnColor);
      return 1;
    }
    case MSG_GET_DYNAMIC_TEXT:
      // Only a kTextLabel request gets gDynamicText; any other request gets null.
      return LRESULT(lParam == kTextLabel ? gDynamicText : nullptr);
    case MSG_PAINT_BACKGROUND: {
      RECT client;
      GetClientRect(window, &client);
      return PaintBackgroundAt(reinterpret_cast<HDC>(wParam), lParam,
                               [&](HDC dc) { FillRectColor(dc, client, gFrameBackground); });
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      FillRectColor(dc, client, gFrameBackground);
      EndPaint(window, &paint);
      return 0;
    }
  }
  return AppWindowDefProc(window, message, wParam, lParam);
}

void SendMouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.dx = dx;
  input.mi.dy = dy;
  SendInput(1, &input, sizeof(input));
}

struct BoxFind {
  HWND owner;  // the box must be owned by this window (null: any)
  HWND found;
};

BOOL CALLBACK FindBoxProc(HWND window, LPARAM lParam) {
  BoxFind* find = reinterpret_cast<BoxFind*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char name[16] = {};
  GetClassNameA(window, name, sizeof(name));
  if (process != GetCurrentProcessId() || !IsWindowVisible(window) || strcmp(name, "#32770"))
    return TRUE;
  if (find->owner && GetWindow(window, GW_OWNER) != find->owner) return TRUE;
  if (!GetDlgItem(window, 50108)) return TRUE;
  find->found = window;
  return FALSE;
}

// The buffer holds length plus a terminator, and a negative length counts as 0. Returning c_str()
// cuts the string at the first null, so a shorter text leaves no padding.
std::string ItemText(HWND box, int id) {
  int length = int(SendDlgItemMessageA(box, id, WM_GETTEXTLENGTH, 0, 0));
  std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
  GetDlgItemTextA(box, id, &text[0], int(text.size()));
  return text.c_str();
}

RECT ClientRectOf(HWND box, int id) {
  RECT rect = {};
  GetWindowRect(GetDlgItem(box, id), &rect);
  // Maps both corners of the control's screen rectangle into the box's client coordinates.
  MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int FontWeight(HWND control) {
  LOGFONTA font = {};
  // lfWeight stays 0 when GetObjectA fills nothing.
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
  return font.lfWeight;
}

}  // namespace

void SetUpFramework() {
  // The static flag makes later calls return at once, so the UI thread recorded here is the thread
  // of the first call.
  static bool done = false;
  if (done) return;
  done = true;
  gApp.m_hInstance = GetModuleHandleA(nullptr);
  gApp.m_dwProcessId = GetCurrentProcessId();
  gApp.m_dwUiThreadId = GetCurrentThreadId();
  snprintf(gApp.m_szProductName, sizeof(gApp.m_szProductName), "%s", "UI Test");
  gStringTable.SetLanguageTable(0, gTestTexts);
  LoadDpiApi();
  InitDialogFont();
  LoadThemeColors();
  RegisterUIItemClass(gApp.m_hInstance);
}

CTestFrame::CTestFrame(int x, int y, int width, int height, uint16_t id) {
  SetUpFramework();
  int index = gApp.AddWindow(id, TestFrameProc, 0xFFFF, 0);
  // A negative index means AddWindow failed; window and hwnd then keep their defaults.
  if (index < 0) return;
  window = gApp.GetWindowAt(index);
  hwnd = window->hwnd;
  SetWindowPos(hwnd, HWND_TOP, x, y, width, height, SWP_SHOWWINDOW);
  SetForegroundWindow(hwnd);
  gNotices.clear();
  // Pumping lets activation and first painting finish before a test sends input.
  Pump(30);
}

CTestFrame::~CTestFrame() {
  // Menus are cancelled first so no popup is left on the frame. The backward walk keeps removal at
  // i from shifting entries not yet visited.
  gApp.CancelMenus(nullptr);
  for (int i = gApp.GetWindowCount() - 1; i >= 0; --i) {
    CAppWindow* w = gApp.GetWindowAt(i);
    if (w != window) continue;
    w->Destroy();
    delete w;
    PtrArrayRemoveAt(&gApp.m_aWindows, i);
  }
  Pump(10);
}

std::vector<Notice>& Notices() { return gNotices; }

int CountNotices(UINT message) {
  int count = 0;
  for (const Notice& n : gNotices) count += n.message == message;
  return count;
}

// Dispatches until at least ms milliseconds have passed, waiting up to 5 ms for input between
// rounds. A WM_QUIT is posted again and ends the pump, so the caller's own loop still receives it.
void Pump(int ms) {
  DWORD start = GetTickCount();
  do {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(int(message.wParam));
        return;
      }
      gApp.DispatchAppMessage(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (GetTickCount() - start < DWORD(ms));
}

void MoveMouse(int x, int y) {
  int vx = GetSystemMetrics(SM_XVIRTUALSCREEN);
  int vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  int vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // Absolute input runs 0..65535 across the virtual desktop, rounded to nearest. For a desktop
  // starting at 0 and 1920 wide, x=960 gives (960*65535+959)/1919 = 32785; the last column gives
  // 65535.
  LONG dx = LONG((int64_t(x - vx) * 65535 + (vw - 1) / 2) / (vw - 1));
  LONG dy = LONG((int64_t(y - vy) * 65535 + (vh - 1) / 2) / (vh - 1));
  SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK, dx, dy);
  Pump(20);
}

void MouseButton(int button, bool down) {
  // Button index 0 is left, 1 right, 2 middle.
  const DWORD downs[3] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_MIDDLEDOWN};
  const DWORD ups[3] = {MOUSEEVENTF_LEFTUP, MOUSEEVENTF_RIGHTUP, MOUSEEVENTF_MIDDLEUP};
  SendMouse(down ? downs[button] : ups[button]);
  Pump(20);
}

void ClickAt(int x, int y) {
  MoveMouse(x, y);
  MouseButton(0, true);
  MouseButton(0, false);
}

// Sends the scan code as well as the virtual key, and does not pump.
void SendKey(WORD key, bool down) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = WORD(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof(input));
}

void KeyDown(WORD key) {
  SendKey(key, true);
  Pump(15);
}

void KeyUp(WORD key) {
  SendKey(key, false);
  Pump(15);
}

// Modifiers go down in order and up in reverse; the whole chord is handled in one 40 ms pump.
void Tap(WORD key, std::vector<WORD> modifiers) {
  for (WORD m : modifiers) SendKey(m, true);
  SendKey(key, true);
  SendKey(key, false);
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) SendKey(*m, false);
  Pump(40);
}

COLORREF ScreenPixel(int x, int y) {
  uint32_t p = ScreenPixels({x, y, x + 1, y + 1})[0];
  // ScreenPixels keeps red in bits 16-23 and blue in bits 0-7. COLORREF has the reverse order, so
  // 0x00FF0000 becomes RGB(255,0,0).
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

RECT ScreenRectOf(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return rect;
}

CUIItem* MakeItem(uint16_t id, uint16_t kind, uint32_t flags, uint16_t text, HWND parent, int x,
                  int y, void* data, uint16_t image) {
  SetUpFramework();
  if (gApp.FindCommand(id) < 0) gApp.AddCommand(id, kind, flags, image, text, data);
  CUIItem* item = CreateUIItem(kind, data);
  if (!item) return nullptr;
  if (item->Create(id, parent, parent, nullptr) != 0) {
    DestroyItem(item);
    return nullptr;
  }
  item->SetPosition(x, y, item->width, item->height);
  return item;
}

void DestroyItem(CUIItem* item) {
  if (!item) return;
  item->Destroy();
  delete item;
}

std::string TakeScreenshot(const std::string& name) {
  std::string local = TestOutputPath(name);
  // Deleting first keeps a failed run from leaving an older image behind.
  DeleteFileA(local.c_str());
  std::function<void()> idle;
  // Only the UI thread pumps while the script runs, so its windows keep painting for the capture.
  // Up to 30 s are allowed, and failure gives an empty string.
  if (GetCurrentThreadId() == gApp.m_dwUiThreadId) idle = [] { Pump(20); };
  const bool taken = RunUnixCommand("/bin/sh " + UnixArg(TestSourcePath("framework/ui/screenshot.sh")) +
                                    " " + UnixArg(local), 30000, idle);
  return taken ? LocalPathToHost(local) : "";
}

// Builds a DLGTEMPLATE in WORDs: a 200x100 dialog-unit popup with no menu, class, title or font
// fields. The header is 9 WORDs, so the first item needs one pad WORD to start on a DWORD. Each
// item names its class as 0xFFFF followed by the atom, and ends with zero title and creation data.
std::vector<WORD> DialogTemplate(const std::vector<DialogControl>& controls) {
  std::vector<WORD> t;
  auto dword = [&t](DWORD v) {
    t.push_back(LOWORD(v));
    t.push_back(HIWORD(v));
  };
  dword(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME);
  dword(0);
  t.push_back(WORD(controls.size()));
  for (WORD v : {WORD(0), WORD(0), WORD(200), WORD(100)}) t.push_back(v);
  t.push_back(0);  // menu
  t.push_back(0);  // class
  t.push_back(0);  // title
  for (const DialogControl& c : controls) {
    if (t.size() % 2) t.push_back(0);  // controls start on a DWORD
    dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.style);
    dword(0);
    for (short v : {c.x, c.y, c.width, c.height}) t.push_back(WORD(v));
    t.push_back(c.id);
    t.push_back(0xFFFF);
    t.push_back(c.atom);
    t.push_back(0);  // title
    t.push_back(0);  // creation data
  }
  return t;
}

std::vector<WORD> EditDialogTemplate() {
  // Control 100 is an edit box (atom 0x0081), followed by a default OK button (atom 0x0080).
  return DialogTemplate({{ES_AUTOHSCROLL | WS_BORDER, 5, 5, 100, 12, 100, 0x0081},
                         {BS_DEFPUSHBUTTON, 5, 25, 40, 14, IDOK, 0x0080}});
}

HWND FindBox(HWND owner) {
  BoxFind find = {owner, nullptr};
  EnumWindows(FindBoxProc, LPARAM(&find));
  return find.found;
}

HWND WaitForBox(HWND owner) {
  // Polls every 10 ms, about 10 s in all; null if no box appears.
  for (int i = 0; i < 1000; ++i) {
    if (HWND box = FindBox(owner)) return box;
    Sleep(10);
  }
  return nullptr;
}

void ReadBox(HWND box, BoxSeen* seen) {
  seen->found = true;
  seen->heading = ItemText(box, 50108);
  HWND text = GetDlgItem(box, 50109);
  seen->hasText = text != nullptr;
  if (text) seen->text = ItemText(box, 50109);
  // Only visible buttons among IDOK, IDCANCEL, IDYES and IDNO are listed.
  for (int id : {1, 2, 6, 7})
    if (IsWindowVisible(GetDlgItem(box, id))) seen->buttons.push_back(id);
  seen->defaultId = LOWORD(SendMessageA(box, DM_GETDEFID, 0, 0));
  seen->closeBox = GetWindowLongPtrA(box, GWL_STYLE) & WS_SYSMENU;
  seen->bigIcon = reinterpret_cast<HICON>(SendMessageA(box, WM_GETICON, ICON_BIG, 0));
  seen->icon = ClientRectOf(box, 50106);
  seen->headingRect = ClientRectOf(box, 50108);
  GetWindowRect(box, &seen->window);
  seen->headingWeight = FontWeight(GetDlgItem(box, 50108));
  seen->defaultButtonWeight = FontWeight(GetDlgItem(box, seen->defaultId));
  if (text) {
    char name[16] = {};
    GetClassNameA(text, name, sizeof(name));
    LONG_PTR style = GetWindowLongPtrA(text, GWL_STYLE);
    seen->textScrolls = !lstrcmpiA(name, "Edit") && (style & ES_READONLY) && (style & WS_VSCROLL);
    seen->textRect = ClientRectOf(box, 50109);
    HDC dc = GetDC(text);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(text, WM_GETFONT, 0, 0)));
    RECT need = {0, 0, seen->textRect.right - seen->textRect.left, 0};
    DrawTextA(dc, seen->text.c_str(), -1, &need,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    // The height DrawText needs at the control's width, minus the control's height. Needing 60 in
    // a control 48 high gives 12; zero or less means the text fits.
    seen->textFits = (need.bottom - need.top) - (seen->textRect.bottom - seen->textRect.top);
  }
}

// Sends down and up in one call, without a scan code or pumping; used from threads that are not
// the UI thread.
void PressKey(WORD key) {
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = key;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
}

namespace {

bool WaitUntil(bool (*condition)(HWND), HWND window, int ms) {
  // The condition is checked before the clock, so an already-true condition returns true at once.
  for (DWORD start = GetTickCount(); !condition(window);) {
    if (GetTickCount() - start > DWORD(ms)) return false;
    Sleep(10);
  }
  return true;
}

}  // namespace

bool WaitForKeyboard(HWND window, int ms) {
  // Keys go to the foreground window's thread; under load the box may show
  // before it is activated and its default button focused.
  return WaitUntil(
      [](HWND w) {
        GUITHREADINFO info = {};
        info.cbSize = sizeof(info);
        // Ready only when the box is in the foreground and its thread's focus is on one of its
        // direct children.
        return GetForegroundWindow() == w &&
               GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &info) && info.hwndFocus &&
               GetParent(info.hwndFocus) == w;
      },
      window, ms);
}

DWORD WINAPI DriveBox(LPVOID parameter) {
  BoxDriver* driver = static_cast<BoxDriver*>(parameter);
  // Blocks until a box appears; after a timeout seen is left untouched.
  HWND box = WaitForBox(driver->owner);
  if (!box) return 0;
  // Reading waits for the keyboard first, so the recorded default button and focus state match
  // what keys would reach.
  if (driver->byKeys) driver->seen.keyboard = WaitForKeyboard(box, 5000);
  ReadBox(box, &driver->seen);
  if (!driver->screenshot.empty()) TakeScreenshot(driver->screenshot);
  if (driver->byKeys && !driver->seen.keyboard) {
    PostMessageA(box, WM_COMMAND, IDOK, 0);  // keys would be lost; end the run, the test fails
    return 0;
  }
  if (driver->escapeFirst) {
    PressKey(VK_ESCAPE);
    // A box that takes Escape closes; one that ignores it stays for good, so
    // only the closing is waited for, with room for a loaded machine.
    bool closed = WaitUntil([](HWND w) { return !IsWindow(w) || !IsWindowVisible(w); }, box, 3000);
    driver->seen.openAfterEscape = !closed;
    if (closed) return 0;
  }
  // Without keys, a posted IDOK needs neither foreground nor focus.
  if (driver->byKeys) PressKey(VK_RETURN);
  else PostMessageA(box, WM_COMMAND, IDOK, 0);
  return 0;
}

