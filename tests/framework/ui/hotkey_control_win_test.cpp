// The hotkey field and its key list, and the list item, under real input:
// keys pressed into an attached edit become words that the system's own
// RegisterHotKey then fires with; dialog 50104 picks keys from held keys
// and rows; the list's columns, sort clicks, slow clicks and right presses.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/key_names.h"
#include "framework/base/key_names_win.h"
#include "framework/ui/hotkey_control_win.h"
#include "framework/ui/list_item_win.h"
#include "tests/framework/ui/ui_harness_win.h"
#include "tests/support/modal_watchdog.h"

namespace {

constexpr int kEdit = 100;
constexpr uint16_t kListCommand = 401;

std::vector<Notice> gHotkeys;  // WM_HOTKEY seen by the test dialog

INT_PTR CALLBACK FieldDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HOTKEY) gHotkeys.push_back({message, wParam, lParam});
  return message == WM_INITDIALOG;
}

std::string TextOf(HWND window) {
  char text[260] = {};
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

POINT CentreOf(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The word WM_HOTKEY carries: the modifiers in the low, the key in the high
// word of lParam.
uint16_t WordOf(LPARAM lParam) { return MakeHotkey(LOWORD(lParam), HIWORD(lParam)); }

class HotkeyField : public testing::Test {
 protected:
  void SetUp() override {
    CompleteKeyNameTable();
    ClickAt(380, 250);
    layout_ = EditDialogTemplate();
    dialog_ = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                         reinterpret_cast<LPCDLGTEMPLATEA>(layout_.data()),
                                         frame_.hwnd, FieldDialogProc, 0);
    ASSERT_TRUE(dialog_);
    SetWindowPos(dialog_, HWND_TOP, 120, 120, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    edit_ = GetDlgItem(dialog_, kEdit);
    control_.Attach(edit_);
    SetForegroundWindow(dialog_);
    SetFocus(edit_);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit_ && GetForegroundWindow() == dialog_; }));
  }
  void TearDown() override { DestroyWindow(dialog_); }

  // Presses the keys in the field and waits for the word they make.
  void Press(WORD key, std::vector<WORD> modifiers, uint16_t want) {
    SetFocus(edit_);
    control_.SetHotkey(0xFFFF);  // a word no key makes: the change is seen
    Tap(key, modifiers);
    EXPECT_TRUE(PumpUntil([&] { return control_.GetHotkey() == want; }))
        << std::hex << "wanted " << want << ", got " << control_.GetHotkey();
  }

  CTestFrame frame_;
  std::vector<WORD> layout_;
  HWND dialog_ = nullptr;
  HWND edit_ = nullptr;
  CHotkeyControl control_;
};

TEST_F(HotkeyField, RealKeysMakeWordsThatTheSystemFiresWith) {
  const std::string ctrl = gaKeyNames[VK_CONTROL].szLocal, shift = gaKeyNames[VK_SHIFT].szLocal;
  ASSERT_FALSE(ctrl.empty());
  const struct {
    WORD key;
    std::vector<WORD> modifiers;
    uint16_t word;
    std::string name;
    bool registrable;
  } cases[] = {
      {'P', {VK_CONTROL, VK_SHIFT}, 0x0650, ctrl + " + " + shift + " + P", true},
      {VK_BACK, {VK_CONTROL}, 0x0200, ctrl + " + ", false},  // kept, never registered
      {VK_SNAPSHOT, {}, 0x002C, "Print Screen", true},
      {'Q', {}, 0x0051, "Q", true},
  };
  for (const auto& c : cases) {
    Press(c.key, c.modifiers, c.word);
    EXPECT_EQ(c.name, TextOf(edit_));
    // Typing reaches the edit only through the hook.
    SendMessageA(edit_, WM_CHAR, 'x', 0);
    EXPECT_EQ(c.name, TextOf(edit_));
  }
  for (const auto& c : cases) {
    if (!c.registrable) continue;
    gHotkeys.clear();
    ASSERT_TRUE(RegisterHotKey(dialog_, 7, HotkeyModifiers(c.word), HotkeyKey(c.word))) << c.name;
    Tap(c.key, c.modifiers);
    EXPECT_TRUE(PumpUntil([&] { return !gHotkeys.empty(); })) << c.name << " fired nothing";
    if (!gHotkeys.empty()) {
      EXPECT_EQ(c.word, WordOf(gHotkeys[0].lParam)) << c.name;
    }
    UnregisterHotKey(dialog_, 7);
  }
}

// Dialog 50104 runs modally on this thread once "+" is clicked; a second
// thread drives it and looks at it meanwhile (its input, SendKey and Mouse,
// goes straight to the system: the driver has no messages of its own to
// pump).
void Mouse(DWORD flags, int x = 0, int y = 0, DWORD data = 0) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.mouseData = data;
  if (flags & MOUSEEVENTF_ABSOLUTE) {
    const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    input.mi.dx = LONG((int64_t(x - vx) * 65535 + (vw - 1) / 2) / (vw - 1));
    input.mi.dy = LONG((int64_t(y - vy) * 65535 + (vh - 1) / 2) / (vh - 1));
  }
  SendInput(1, &input, sizeof(input));
}

void MoveTo(int x, int y) {
  Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK, x, y);
}

void Click(int x, int y) {
  MoveTo(x, y);
  Mouse(MOUSEEVENTF_LEFTDOWN);
  Mouse(MOUSEEVENTF_LEFTUP);
}
struct KeyList {
  HWND dialog = nullptr;
  HWND list = nullptr;

  bool Open() {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 10000) {
      dialog = FindWindowA("#32770", "Select Key Combination");
      HWND frame = dialog ? GetDlgItem(dialog, 50148) : nullptr;
      list = frame ? FindWindowExA(frame, nullptr, "ListBox", nullptr) : nullptr;
      GUITHREADINFO info = {};
      info.cbSize = sizeof(info);
      if (list && IsWindowVisible(dialog) && GetForegroundWindow() == dialog &&
          GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) &&
          info.hwndFocus == list)
        return true;
      Sleep(20);
    }
    return false;
  }
  std::set<int> Selected() const {
    int rows[256];
    const LRESULT n = SendMessageA(list, LB_GETSELITEMS, 256, LPARAM(rows));
    return std::set<int>(rows, rows + (n > 0 ? n : 0));
  }
  unsigned Boxes() const {
    unsigned boxes = 0;
    if (IsDlgButtonChecked(dialog, 50149)) boxes |= kHotkeyShift;
    if (IsDlgButtonChecked(dialog, 50150)) boxes |= kHotkeyCtrl;
    if (IsDlgButtonChecked(dialog, 50151)) boxes |= kHotkeyAlt;
    if (IsDlgButtonChecked(dialog, 50152)) boxes |= kHotkeyWin;
    return boxes;
  }
  std::string Seen() const {
    std::string text = "rows";
    for (int row : Selected()) text += " " + std::to_string(row);
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    return text + ", boxes " + std::to_string(Boxes()) +
           (GetForegroundWindow() == dialog ? ", foreground" : ", not foreground") +
           (info.hwndFocus == list ? ", list focused" : ", list unfocused");
  }
  template <class Condition>
  static bool Await(Condition condition) {
    for (DWORD start = GetTickCount(); !condition(); Sleep(20))
      if (GetTickCount() - start > 5000) return false;
    return true;
  }
  // The row's rectangle on the screen; false while it is out of view.
  bool RowOnScreen(int row, RECT* rect) const {
    RECT client;
    GetClientRect(list, &client);
    SendMessageA(list, LB_GETITEMRECT, WPARAM(row), LPARAM(rect));
    if (rect->top < 0 || rect->bottom > client.bottom) return false;
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(rect), 2);
    return true;
  }
  // Turns the wheel over the list until the row shows.
  void ScrollTo(int row) {
    RECT rect;
    for (int turns = 0; turns < 200 && !RowOnScreen(row, &rect); ++turns) {
      const RECT window = ScreenRectOf(list);
      MoveTo((window.left + window.right) / 2, (window.top + window.bottom) / 2);
      const LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
      Mouse(MOUSEEVENTF_WHEEL, 0, 0, DWORD(top > row ? WHEEL_DELTA : -WHEEL_DELTA));
      Await([&] { return SendMessageA(list, LB_GETTOPINDEX, 0, 0) != top; });
    }
  }
  void ClickRow(int row) {
    RECT rect = {};
    EXPECT_TRUE(RowOnScreen(row, &rect)) << "row " << row;
    Click(rect.left + 20, (rect.top + rect.bottom) / 2);
  }
  std::vector<int> ColumnWidths() const {
    HWND header = FindWindowExA(GetDlgItem(dialog, 50148), nullptr, WC_HEADERA, nullptr);
    std::vector<int> widths;
    for (int i = 0; i < 5; ++i) {
      RECT r = {};
      SendMessageA(header, HDM_GETITEMRECT, WPARAM(i), LPARAM(&r));
      widths.push_back(r.right - r.left);
    }
    return widths;
  }
  // Drags the divider after the first column 30 pixels to the right.
  void DragDivider() {
    HWND header = FindWindowExA(GetDlgItem(dialog, 50148), nullptr, WC_HEADERA, nullptr);
    RECT r = {};
    SendMessageA(header, HDM_GETITEMRECT, 0, LPARAM(&r));
    MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&r), 2);
    const int y = (r.top + r.bottom) / 2;
    MoveTo(r.right - 1, y);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    for (int x = 5; x <= 30; x += 5) {
      Sleep(20);  // the header follows a drag move by move
      MoveTo(r.right - 1 + x, y);
    }
    Mouse(MOUSEEVENTF_LEFTUP);
  }
  void Press(int id) { PostMessageA(dialog, WM_COMMAND, WPARAM(id), 0); }
};

TEST_F(HotkeyField, TheKeyListTakesHeldKeysRowsAndItsOwnWidths) {
  // The dialog stays open while the driver works; each driver closes it
  // whatever it finds, so nothing is left open.
  CModalWatchdogPause driving;
  HWND plus = FindWindowExA(edit_, nullptr, "Button", "+");
  ASSERT_TRUE(plus);
  control_.SetHotkey(0x0650);
  int draggedWidth = 0;
  std::atomic<int> stage{0};
  std::thread driver([&] {
    KeyList keys;
    if (!keys.Open()) {
      ADD_FAILURE() << "dialog 50104 did not open";
      if (keys.dialog) keys.Press(IDCANCEL);
      stage = 1;
      return;
    }
    EXPECT_EQ(std::set<int>{'P'}, keys.Selected()) << "opens on the current key's row";
    EXPECT_EQ(kHotkeyCtrl | kHotkeyShift, keys.Boxes());
    SendKey(VK_CONTROL, true);
    SendKey('A', true);
    EXPECT_TRUE(KeyList::Await([&] { return keys.Selected().count('A') && keys.Boxes() == kHotkeyCtrl; }))
        << keys.Seen();
    SendKey('A', false);
    SendKey(VK_CONTROL, false);
    const std::set<int> held = keys.Selected();
    EXPECT_TRUE(held.count(VK_CONTROL)) << "the held Ctrl's row";
    for (int row : held)
      EXPECT_TRUE(row == 'A' || row == VK_CONTROL || row == VK_LCONTROL) << "row " << row;
    const int before = keys.ColumnWidths()[0];
    // The header takes the moves one by one, late on a loaded machine: the
    // width counts once it has stayed put for half a second.
    int last = -1;
    DWORD since = GetTickCount();
    const auto widened = [&] {
      const int width = keys.ColumnWidths()[0];
      if (width != last) last = width, since = GetTickCount();
      return width >= before + 25 && GetTickCount() - since >= 500;
    };
    keys.DragDivider();
    bool done = KeyList::Await(widened);
    if (!done && keys.ColumnWidths()[0] == before) {
      // Under load a drag has once failed to widen the column, cause not
      // found: one that moved nothing at all is made once more, and said.
      printf("the divider did not move; dragged once more\n");
      keys.DragDivider();
      done = KeyList::Await(widened);
    }
    EXPECT_TRUE(done) << before << " -> " << keys.ColumnWidths()[0];
    draggedWidth = keys.ColumnWidths()[0];
    // Escape pressed and let go once is a key like any other.
    SendKey(VK_ESCAPE, true);
    SendKey(VK_ESCAPE, false);
    EXPECT_TRUE(KeyList::Await([&] { return keys.Selected() == std::set<int>{VK_ESCAPE}; }));
    EXPECT_TRUE(IsWindow(keys.dialog));
    SendKey(VK_ESCAPE, true);
    SendKey(VK_ESCAPE, false);
    EXPECT_TRUE(KeyList::Await([&] { return !IsWindow(keys.dialog); })) << "two Escapes cancel";
    if (IsWindow(keys.dialog)) keys.Press(IDCANCEL);
    stage = 1;
  });
  ClickAt(CentreOf(ScreenRectOf(plus)).x, CentreOf(ScreenRectOf(plus)).y);
  EXPECT_TRUE(PumpUntil([&] { return stage == 1; }, 30000));
  driver.join();
  EXPECT_EQ(0x0650, control_.GetHotkey()) << "Cancel keeps the word";
  EXPECT_EQ(GetFocus(), edit_);

  std::thread second([&] {
    KeyList keys;
    if (!keys.Open()) {
      ADD_FAILURE() << "dialog 50104 did not open again";
      if (keys.dialog) keys.Press(IDCANCEL);
      stage = 2;
      return;
    }
    EXPECT_EQ(draggedWidth, keys.ColumnWidths()[0]) << "the dragged width comes back";
    keys.ScrollTo(VK_CONTROL);
    keys.ClickRow(VK_CONTROL);
    keys.ScrollTo(VK_LMENU);
    // Ctrl goes down while the Shift box has the focus, so that the list
    // takes no held key: Ctrl only adds the clicked row.
    const POINT shift = CentreOf(ScreenRectOf(GetDlgItem(keys.dialog, 50149)));
    Click(shift.x, shift.y);
    EXPECT_TRUE(KeyList::Await([&] { return keys.Boxes() == kHotkeyCtrl; }));
    SendKey(VK_CONTROL, true);
    keys.ClickRow(VK_LMENU);
    SendKey(VK_CONTROL, false);
    EXPECT_TRUE(KeyList::Await([&] {
      const std::set<int> rows = keys.Selected();
      return rows == std::set<int>{VK_CONTROL, VK_LMENU};
    })) << keys.Seen();
    keys.Press(IDOK);
    EXPECT_TRUE(KeyList::Await([&] { return !IsWindow(keys.dialog); }));
    stage = 2;
  });
  ClickAt(CentreOf(ScreenRectOf(plus)).x, CentreOf(ScreenRectOf(plus)).y);
  EXPECT_TRUE(PumpUntil([&] { return stage == 2; }, 30000));
  second.join();
  // Left Alt is the key, Ctrl (its row and its box) the modifier.
  EXPECT_EQ(0x02A4, control_.GetHotkey());
}

class ListItem : public testing::Test {
 protected:
  void SetUp() override {
    ClickAt(380, 250);
    if (gApp.FindCommand(kListCommand) < 0)
      gApp.AddCommand(kListCommand, kItemList, kCommandEnabled, 0xFFFF, 0, nullptr);
    list_.rowSize = 8;
    ASSERT_EQ(0, list_.Create(kListCommand, frame_.hwnd, frame_.hwnd, nullptr));
    list_.SetPosition(0, 0, 400, 200);
    const std::pair<const char*, double> columns[] = {{"One", 0.5}, {"Two", 0.3}, {"Three", 0.2}};
    for (const auto& c : columns) ASSERT_EQ(0, list_.AddColumn(c.first, c.second, 0));
    for (int64_t row = 0; row < 3; ++row) ASSERT_EQ(row, list_.AddRow(&row));
    Pump(30);
    Notices().clear();
  }
  void TearDown() override { list_.Destroy(); }

  std::vector<int> Codes() {
    std::vector<int> codes;
    for (const Notice& n : Notices())
      if (n.message == MSG_ITEM_NOTIFY && LOWORD(n.wParam) == kListCommand)
        codes.push_back(HIWORD(n.wParam));
    return codes;
  }
  int CountCode(int code) {
    int count = 0;
    for (int c : Codes()) count += c == code;
    return count;
  }
  POINT RowPoint(int row) {
    RECT r = {};
    SendMessageA(list_.listBox, LB_GETITEMRECT, WPARAM(row), LPARAM(&r));
    MapWindowPoints(list_.listBox, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return {r.left + 30, (r.top + r.bottom) / 2};
  }
  // Pumps past the double-click time: the next click is a new one.
  void PastDoubleClickTime() { Pump(int(GetDoubleClickTime()) + 100); }

  CTestFrame frame_;
  CList list_;
};

TEST_F(ListItem, ColumnsSortClicksSlowClicksAndRightPresses) {
  const int lefts[] = {0, 200, 320}, widths[] = {200, 120, 80};
  for (int i = 0; i < 3; ++i) {
    RECT r = {};
    SendMessageA(list_.header, HDM_GETITEMRECT, WPARAM(i), LPARAM(&r));
    EXPECT_EQ(lefts[i], r.left) << i;
    EXPECT_EQ(widths[i], r.right - r.left) << i;
    EXPECT_EQ(lefts[i], list_.GetColumnLeft(i));
  }

  // Two clicks on the sorted column's header (apart: no double click).
  list_.SetSortArrow(0, 1);
  RECT header = ScreenRectOf(list_.header);
  const int y = (header.top + header.bottom) / 2;
  ClickAt(header.left + 40, y);
  ASSERT_TRUE(PumpUntil([&] { return CountCode(kListSorted) == 1; }));
  EXPECT_EQ(-1, list_.sortDirection);
  ClickAt(header.left + 120, y);
  ASSERT_TRUE(PumpUntil([&] { return CountCode(kListSorted) == 2; }));
  EXPECT_EQ(1, list_.sortDirection);
  EXPECT_EQ(0, list_.sortColumn);

  // A slow second click on the selected row, then a fast pair on another.
  PastDoubleClickTime();
  ClickAt(RowPoint(1).x, RowPoint(1).y);
  PastDoubleClickTime();
  Notices().clear();
  ClickAt(RowPoint(1).x, RowPoint(1).y);
  EXPECT_TRUE(PumpUntil([&] { return CountCode(kListSlowClick) == 1; }));
  PastDoubleClickTime();
  EXPECT_EQ(1, CountCode(kListSlowClick));
  EXPECT_EQ(0, CountCode(kListDoubleClick));
  Notices().clear();
  ClickAt(RowPoint(2).x, RowPoint(2).y);
  ClickAt(RowPoint(2).x, RowPoint(2).y);
  EXPECT_TRUE(PumpUntil([&] { return CountCode(kListDoubleClick) == 1; }));
  PastDoubleClickTime();
  EXPECT_EQ(0, CountCode(kListSlowClick));

  // A right press below the last row leaves nothing selected.
  ASSERT_GT(SendMessageA(list_.listBox, LB_GETSELCOUNT, 0, 0), 0);
  RECT below = ScreenRectOf(list_.listBox);
  MoveMouse(below.left + 30, below.bottom - 10);
  MouseButton(1, true);
  MouseButton(1, false);
  EXPECT_TRUE(PumpUntil([&] { return CountCode(kListRightUp) == 1; }));
  EXPECT_EQ(0, SendMessageA(list_.listBox, LB_GETSELCOUNT, 0, 0));
}

}  // namespace
