// The drawing tools in Brightwarden.exe as a user meets them: the preview
// that follows the cursor and never reaches what is copied or saved, strokes
// of every tool with the points expected from the zoom and the view's
// placement, the flood fill against a Python fill, picking a colour from the
// screen with Ctrl, and the Enter Text dialog with the real font dialog.
// The roads that read, hide or show the image (menu commands, printing,
// hiding and showing the window) meet a preview resting on it.
// Input is real (xdotool moves and clicks on the display, keys sent as
// input to the window in front); images come back through the
// clipboard and saved files, checked here, with ImageMagick and with PIL.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/records/program_records.h"
#include "app/records/settings_store.h"
#include "framework/draw/memory_dc_win.h"
#include "framework/settings/data_folder.h"
#include "tests/app/app_driver_win.h"
#include "tests/app/dib_picture_win.h"
#include "tests/support/file_dialog_win.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_printer_win.h"

namespace {

constexpr UINT kItemNotify = 33773;
constexpr WPARAM kToolDraw = 3290, kToolLine = 3320, kToolArrow = 3230, kToolBox = 3240,
                 kToolInvert = 3310, kToolFill = 3300, kToolText = 3350, kToolStamp = 3340,
                 kToolSelect = 3330;
constexpr WPARAM kZoom400 = 3820, kZoom1600 = 3840, kCmdClose = 3430;
constexpr int kMenuFile = 4000, kMenuEdit = 4010, kCmdCopy = 3370, kCmdPrint = 3480;
constexpr WPARAM kBackgroundToggle = 3270 | 2 << 16;
constexpr uint32_t kFore = 0xC80000, kBack = 0x00C800;  // 0xRRGGBB
constexpr int kBrush = 3;
constexpr int kStatusPane = 3660;
const char kViewClass[] = "BrightwardenAdjustViewClass";
const char kDrawClass[] = "BrightwardenDrawWndClass";

struct ChildSearch {
  const char* className;
  HWND found;
};

BOOL CALLBACK FindChildProc(HWND window, LPARAM lParam) {
  ChildSearch* search = reinterpret_cast<ChildSearch*>(lParam);
  char name[64] = {};
  GetClassNameA(window, name, sizeof(name));
  if (lstrcmpiA(name, search->className) != 0) return TRUE;
  search->found = window;
  return FALSE;
}

HWND FindChild(HWND parent, const char* className) {
  ChildSearch search = {className, nullptr};
  EnumChildWindows(parent, FindChildProc, LPARAM(&search));
  return search.found;
}

struct ItemSearch {
  int id;
  HWND found;
};

BOOL CALLBACK FindItemProc(HWND window, LPARAM lParam) {
  ItemSearch* search = reinterpret_cast<ItemSearch*>(lParam);
  char name[32] = {};
  GetClassNameA(window, name, sizeof(name));
  if (lstrcmpiA(name, "ORVAppUIItem") != 0 || GetDlgCtrlID(window) != search->id || !IsWindowVisible(window))
    return TRUE;
  search->found = window;
  return FALSE;
}

// A bar item of the window by its command id.
HWND FindItem(HWND window, int id) {
  ItemSearch search = {id, nullptr};
  EnumChildWindows(window, FindItemProc, LPARAM(&search));
  return search.found;
}

std::string Title(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

// The screen, 0xRRGGBB, rows top-down.
struct Shot {
  RECT area = {};
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const {
    return pixels[size_t(y - area.top) * (area.right - area.left) + (x - area.left)];
  }
};

Shot TakeShot(const RECT& area) {
  Shot shot;
  shot.area = area;
  const int w = area.right - area.left, h = area.bottom - area.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO bi = TopDown32Info(w, h);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
  GdiFlush();
  const uint32_t* p = static_cast<uint32_t*>(bits);
  shot.pixels.assign(p, p + size_t(w) * h);
  for (uint32_t& v : shot.pixels) v &= 0xFFFFFF;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return shot;
}

std::string Num(long v) { return std::to_string(v); }

// A chord such as "ctrl+s" pressed and let go as real input, which the
// foreground window's thread receives.
bool PressChord(const std::string& chord) {
  std::vector<WORD> keys;
  size_t start = 0;
  while (start <= chord.size()) {
    const size_t end = std::min(chord.find('+', start), chord.size());
    const std::string name = chord.substr(start, end - start);
    if (name == "ctrl") keys.push_back(VK_CONTROL);
    else if (name == "shift") keys.push_back(VK_SHIFT);
    else if (name == "Return") keys.push_back(VK_RETURN);
    else if (name == "Escape") keys.push_back(VK_ESCAPE);
    else if (name.size() == 1) keys.push_back(WORD(toupper(static_cast<unsigned char>(name[0]))));
    else return false;
    start = end + 1;
  }
  std::vector<INPUT> inputs;
  for (size_t i = 0; i < 2 * keys.size(); ++i) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    const bool up = i >= keys.size();
    in.ki.wVk = keys[up ? 2 * keys.size() - 1 - i : i];
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
  }
  return SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

bool PressKey(WORD key, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = key;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return SendInput(1, &in, sizeof(in)) == 1;
}

// Letters and digits typed one by one (capitals with Shift).
bool TypeKeys(const std::string& text) {
  for (char c : text) {
    const std::string chord = isupper(static_cast<unsigned char>(c)) ? std::string("shift+") + c : std::string(1, c);
    if (!PressChord(chord)) return false;
  }
  return true;
}

class DrawingE2E : public testing::Test {
 protected:
  void SetUp() override {
    static bool installed = false;
    if (!installed) {
      InstallProgram();
      // The default printer, whose jobs land in the test's folder.
      ASSERT_EQ("", AddTestPrinter("BW-PS", LocalPathToHost(PrintPort()), true));
    }
    installed = true;
    root_ = TestOutputPath(testing::UnitTest::GetInstance()->current_test_info()->name());
    RemoveTree(root_);
    MakeFolders(root_ + "\\data");
    WriteInstallRecord(1326, root_ + "\\data", false);
    ASSERT_TRUE(SetDataFolder((root_ + "\\data").c_str()));
  }
  void TearDown() override {
    if (main_) PostMessageA(main_, WM_CLOSE, 0, 0);
    if (app_.hProcess) WaitForSingleObject(app_.hProcess, 5000);
    KillApp(&app_);
  }

  // The options this test starts with (fore red, background green and
  // filling, pen 3, no automatic zoom), then the program, placed large.
  void Start(void (*adjust)(OptionsRecord*) = nullptr) {
    InitProgramRecords();
    gOptions.iAutoZoom = 0;
    gOptions.iConfirm = 0;
    gOptions.cFore = 0xFF000000u | kFore;
    gOptions.cBack = 0xFF000000u | kBack;
    gOptions.iBackFill = 1;
    gOptions.iBrushSize = kBrush;
    gOptions.iTool = 0;
    gOptions.iTrayIcon = 0;
    if (adjust) adjust(&gOptions);
    ASSERT_TRUE(SerializeOptions(1));
    app_ = StartApp("");
    ASSERT_TRUE(WaitMainWindowShown(app_.dwProcessId, &main_)) << MainWindowMissing(app_);
    SetWindowPos(main_, nullptr, 420, 100, 1000, 760, SWP_NOZORDER);
    ASSERT_TRUE(WaitFor([&] {
      view_ = FindChild(main_, kViewClass);
      RECT client;
      return view_ && GetClientRect(view_, &client) && client.right > 700 && client.bottom > 450;
    }, 5000)) << "the view did not grow with the window";
    draw_ = FindChild(view_, kDrawClass);
    ASSERT_NE(draw_, nullptr);
  }

  void Command(WPARAM id) { PostMessageA(main_, kItemNotify, id, 0); }

  static std::string PrintPort() { return TestOutputPath("print.ps"); }

  // An entry of a menu of the menu bar, clicked as a user clicks it.
  void ChooseFromMenuBar(int menu, int entry) {
    RECT title = {};
    for (const AppItem& item : AppItemsOf(main_))
      if (item.id == menu) title = item.rect;
    ASSERT_LT(title.left, title.right) << "no menu " << menu << " on the menu bar";
    ASSERT_TRUE(Xdotool("mousemove " + CentreText(title) + " click 1"));
    HWND popup = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (popup = FindAppPopup(app_.dwProcessId)) != nullptr; }, 5000))
        << "menu " << menu << " did not open";
    RECT at = {};
    for (const AppItem& item : AppItemsOf(popup))
      if (item.id == entry) at = item.rect;
    ASSERT_LT(at.left, at.right) << "no entry " << entry << " in menu " << menu;
    ASSERT_TRUE(Xdotool("mousemove " + CentreText(at) + " click 1"));
  }

  // A tool command, done when the draw window shows (or, for the
  // selection, goes). Sent, not posted: from one drawing tool to another the
  // draw window stays, and a drag could reach the old tool first.
  void Tool(WPARAM id) {
    DWORD_PTR result = 0;
    ASSERT_NE(0, SendMessageTimeoutA(main_, kItemNotify, id, 0, SMTO_NORMAL, 10000, &result)) << "tool " << id;
    ASSERT_TRUE(WaitFor([&] { return (IsWindowVisible(draw_) != 0) == (id != kToolSelect); }, 5000))
        << "tool " << id;
  }

  // Keys reach the main window's shortcuts while it is the foreground
  // window (the Enter Text dialog takes that when it opens).
  void Keys(const std::string& chord) {
    ASSERT_TRUE(BringToFront(main_)) << "main not in front";
    ASSERT_TRUE(PressChord(chord)) << chord;
  }

  void Drop(const std::string& path) {
    RECT frame;
    GetWindowRect(main_, &frame);
    ASSERT_TRUE(RunUnix("/usr/bin/python3 " + UnixArg(TestSourcePath("app/mainwindow/xdnd_drop.py")) +
                        " " + Num((frame.left + frame.right) / 2) + " " + Num((frame.top + frame.bottom) / 2) +
                        " " + UnixArg(path)));
    ASSERT_TRUE(WaitFor([&] { return Title(main_) == "Brightwarden - " + path; }, 10000)) << Title(main_);
  }

  // The picture at zoom (in percent) is centred in the view while it fits:
  // where image pixel (x, y) lies on the screen (its middle).
  void Place(const DibPicture& picture, int zoom) {
    scale_ = zoom / 100;
    RECT client;
    GetClientRect(view_, &client);
    POINT origin = {0, 0};
    ClientToScreen(view_, &origin);
    const int w = picture.width * scale_, h = picture.height * scale_;
    left_ = origin.x + (client.right > w ? (client.right - w) / 2 : 0);
    top_ = origin.y + (client.bottom > h ? (client.bottom - h) / 2 : 0);
  }
  POINT Screen(int x, int y) const { return POINT{left_ + x * scale_ + scale_ / 2, top_ + y * scale_ + scale_ / 2}; }
  std::string MoveTo(int x, int y) const {
    const POINT p = Screen(x, y);
    return "mousemove " + Num(p.x) + " " + Num(p.y) + " ";
  }

  // The view shows the picture at the zoom of Place.
  bool ShowsPicture(const DibPicture& picture) {
    return WaitFor([&] {
      const Shot shot = TakeShot(RECT{left_, top_, left_ + picture.width * scale_, top_ + picture.height * scale_});
      for (int y = 0; y < picture.height; y += 3)
        for (int x = 0; x < picture.width; x += 3)
          if (shot.At(Screen(x, y).x, Screen(x, y).y) != picture.Rgb(x, y)) return false;
      return true;
    }, 5000);
  }

  // Writes the picture to the file, opens that by a drop and waits until the
  // view shows it at 400 %.
  void OpenAt400(const DibPicture& picture, const std::string& file) {
    ASSERT_TRUE(WriteBmpFile(file, picture));
    ASSERT_NO_FATAL_FAILURE(Drop(file));
    Command(kZoom400);
    Place(picture, 400);
    ASSERT_TRUE(ShowsPicture(picture)) << "the picture is not shown at 400 %";
  }

  // Some pixel around (x, y) on the screen is not the picture's.
  bool ShowsPreviewAt(const DibPicture& picture, int x, int y) {
    const Shot shot = TakeShot(RECT{left_, top_, left_ + picture.width * scale_, top_ + picture.height * scale_});
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (shot.At(Screen(x + dx, y + dy).x, Screen(x + dx, y + dy).y) != picture.Rgb(x + dx, y + dy))
          return true;
    return false;
  }

  // Ctrl+C, then what a second process reads from the clipboard.
  // Ctrl+C goes the way of the strokes, through the X server, so that it
  // reaches the program after a stroke sent just before it (input from
  // SendInput could overtake the stroke's X events).
  DibPicture Copied() {
    const DWORD before = GetClipboardSequenceNumber();
    // Wine gives keys to its foreground window (Enter Text may be it).
    EXPECT_TRUE(BringToFront(main_)) << "main not in front";
    EXPECT_TRUE(RunXdotoolFocused(main_, "key ctrl+c"));
    return CopiedSince(before);
  }

  // What the program put on the clipboard after its sequence number was
  // `before`.
  DibPicture CopiedSince(DWORD before) {
    DibPicture copied;
    EXPECT_TRUE(WaitFor([&] {
      return GetClipboardSequenceNumber() != before && IsClipboardFormatAvailable(CF_DIB) &&
             ReadClipboardDib(&copied);
    }, 10000)) << "nothing was copied";
    return copied;
  }

  // The Save As dialog of the program (the one with a file name field).
  HWND SaveAsDialog() {
    return FindFileDialog(app_.dwProcessId);
  }

  void SaveAs(const std::string& path) {
    Keys("ctrl+s");
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = SaveAsDialog()) != nullptr; }, 5000)) << "no Save As dialog";
    SetDlgItemTextA(dialog, kFileDialogNameField, path.c_str());
    SetForegroundWindow(dialog);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == dialog; }, 5000)) << "Save As not in front";
    ASSERT_TRUE(PressChord("Return"));
    ASSERT_TRUE(WaitFor([&] { return Title(main_) == "Brightwarden - " + path; }, 10000)) << Title(main_);
  }

  // A press of button at from, moves in steps to to, and the release.
  std::string Drag(int button, POINT from, POINT to, int steps = 6) const {
    std::string chain = MoveTo(from.x, from.y) + "mousedown " + Num(button) + " ";
    for (int i = 1; i <= steps; ++i)
      chain += MoveTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps) + "sleep 0.03 ";
    return chain + "sleep 0.1 mouseup " + Num(button);
  }

  // A drag whose stroke shows `colour` at image pixel `probe` on the
  // screen. Under load one box drag has drawn nothing at all, cause not
  // found: a drag that shows nothing there within 5 s is made once more,
  // and said (the same stroke twice paints the same pixels).
  void Stroke(int button, POINT from, POINT to, POINT probe, uint32_t colour) {
    const auto shows = [&] {
      return WaitFor([&] {
        const POINT at = Screen(probe.x, probe.y);
        return TakeShot(RECT{at.x, at.y, at.x + 1, at.y + 1}).pixels[0] == colour;
      }, 5000);
    };
    ASSERT_TRUE(Xdotool(Drag(button, from, to)));
    if (shows()) return;
    printf("the stroke from %ld,%ld drew nothing; dragged once more\n", from.x, from.y);
    ASSERT_NO_FATAL_FAILURE(Front());
    ASSERT_TRUE(Xdotool(Drag(button, from, to)));
    EXPECT_TRUE(shows()) << "the stroke from " << from.x << "," << from.y << " drew nothing";
  }

  // The Enter Text dialog, once the text tool opened it.
  // Shown, not only made: the dialog takes its remembered place while it
  // is still hidden.
  HWND TextDialog() {
    HWND dialog = nullptr;
    EXPECT_TRUE(WaitFor([&] {
      dialog = FindAppWindow("#32770", app_.dwProcessId, "Enter Text");
      return dialog != nullptr && IsWindowVisible(dialog);
    }, 5000))
        << "no Enter Text";
    return dialog;
  }

  // Typed into Enter Text (no blanks), as a user types; done when the field
  // shows it.
  void TypeText(HWND dialog, const std::string& typed, const std::string& shown) {
    SetForegroundWindow(dialog);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == dialog; }, 5000)) << "Enter Text not in front";
    ASSERT_TRUE(TypeKeys(typed));
    ASSERT_TRUE(WaitFor([&] {
      char text[256] = {};
      GetDlgItemTextA(dialog, 1163, text, sizeof(text));
      return shown == text;
    }, 5000)) << "the field does not show " << shown;
  }

  // Input for the view needs the main window in front.
  // Without a window manager a window brought to the front by a call can
  // still lose the first press to its activation: a click on the Info Bar's
  // status pane (which does nothing) gives it the front as a user would.
  void Front() {
    if (GetForegroundWindow() == main_) return;
    HWND status = FindItem(main_, kStatusPane);
    ASSERT_NE(status, nullptr) << "no status pane";
    RECT r;
    GetWindowRect(status, &r);
    ASSERT_TRUE(Xdotool("mousemove " + Num((r.left + r.right) / 2) + " " + Num((r.top + r.bottom) / 2) + " click 1"));
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == main_; }, 5000)) << "main not in front";
  }

  AppProcess app_;
  HWND main_ = nullptr, view_ = nullptr, draw_ = nullptr;
  std::string root_;
  int scale_ = 1, left_ = 0, top_ = 0;
};

// A window of the test's own, made by `make` on a thread of its own that
// serves it while the test waits, and destroyed with the object.
class CThreadWindow {
 public:
  explicit CThreadWindow(std::function<HWND()> make) {
    thread_ = std::thread([this, make] {
      window_ = make();
      threadId_ = GetCurrentThreadId();
      ready_ = true;
      MSG message;
      while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
      DestroyWindow(window_);
    });
    while (!ready_) Sleep(10);
  }
  ~CThreadWindow() {
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND Window() const { return window_; }

 private:
  std::thread thread_;
  std::atomic<bool> ready_{false};
  HWND window_ = nullptr;
  DWORD threadId_ = 0;
};

// A plain window of the test's own that takes the X focus, so that a hotkey
// typed while the program is hidden reaches Wine (a hidden window holds no
// focus), as a user's would through whatever window they are in.
class CFocusWindow : public CThreadWindow {
 public:
  CFocusWindow()
      : CThreadWindow([] {
          WNDCLASSA wc = {};
          wc.lpfnWndProc = DefWindowProcA;
          wc.hInstance = GetModuleHandleA(nullptr);
          wc.lpszClassName = "DrawingTestFocus";
          wc.hbrBackground = HBRUSH(GetStockObject(GRAY_BRUSH));
          RegisterClassA(&wc);
          HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "focus", WS_POPUP, 0, 700,
                                        120, 60, nullptr, nullptr, wc.hInstance, nullptr);
          ShowWindow(window, SW_SHOWNOACTIVATE);
          return window;
        }) {}
};

// A picture of the depth whose every neighbour differs, palette colours far
// from the tools' red and green.
DibPicture Pattern(int width, int height, int bpp) {
  DibPicture p = NewPicture(width, height, bpp);
  for (size_t i = 0; i < p.palette.size(); ++i)
    p.palette[i] = uint32_t((40 + 13 * i) & 255) << 16 | uint32_t((30 + 7 * i) & 127) << 8 |
                   uint32_t((200 + 9 * i) & 255);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.Set(x, y, bpp <= 8 ? uint32_t(x * 3 + y * 5) % (1u << bpp)
                           : uint32_t(x * 6) << 16 | uint32_t(y * 5) << 8 | uint32_t(100 + x + y));
  return p;
}

// Hovering every tool over 1, 4, 8 and 24-bit pictures, borders and all,
// then copying after the cursor left and saving while it rests on the
// picture; then the roads that read, hide or show the image with the text
// tool's preview on it: what leaves the program is the picture as it was
// loaded.
TEST_F(DrawingE2E, PreviewNeverLeaksIntoCopiesOrSavedFiles) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const WPARAM tools[] = {kToolDraw, kToolLine, kToolArrow, kToolBox,
                          kToolInvert, kToolFill, kToolText, kToolStamp};
  for (int bpp : {1, 4, 8, 24}) {
    SCOPED_TRACE(testing::Message() << bpp << " bits");
    const DibPicture original = Pattern(37, 23, bpp);
    const std::string file = root_ + "\\pattern" + Num(bpp) + ".bmp";
    // Each picture alone in the history, so that Undo shows what was added.
    Command(kCmdClose);
    ASSERT_TRUE(WaitFor([&] { return Title(main_) == "Brightwarden"; }, 5000)) << Title(main_);
    ASSERT_NO_FATAL_FAILURE(OpenAt400(original, file));
    // The stamp tool pastes what was copied last: this picture.
    EXPECT_EQ(0u, CountDifferences(original, Copied()));
    int round = 0;
    for (WPARAM tool : tools) {
      SCOPED_TRACE(testing::Message() << "tool " << tool);
      ASSERT_NO_FATAL_FAILURE(Tool(tool));
      if (tool == kToolText && bpp == 1) {
        ASSERT_NO_FATAL_FAILURE(TypeText(TextDialog(), "Wq", "Wq"));
      }
      // About fifty points: the border rows and columns, just outside them
      // and across the middle.
      std::string chain;
      for (int i = 0; i < 12; ++i) {
        const int x = i * 36 / 11, y = i * 22 / 11;
        chain += MoveTo(x, 0) + "sleep 0.01 " + MoveTo(36, y) + "sleep 0.01 " + MoveTo(36 - x, 22) +
                 "sleep 0.01 " + MoveTo(0, 22 - y) + "sleep 0.01 ";
      }
      chain += MoveTo(-1, -1) + MoveTo(37, 23) + MoveTo(18, 11) + "sleep 0.05 ";
      chain += "mousemove 200 60";  // off the program: the preview goes
      ASSERT_TRUE(Xdotool(chain));
      POINT first = {};
      EXPECT_EQ(0u, CountDifferences(original, Copied(), &first)) << "after hovering, at " << first.x << "," << first.y;
      // Resting over the picture, with a preview drawn, the picture is saved.
      ASSERT_TRUE(Xdotool(MoveTo(18, 11) + "sleep 0.05 " + MoveTo(17, 11)));
      if (tool != kToolInvert && tool != kToolFill) {
        EXPECT_TRUE(WaitFor([&] { return ShowsPreviewAt(original, 17, 11); }, 5000)) << "no preview";
      }
      const std::string saved = root_ + "\\saved" + Num(bpp) + "_" + Num(++round) + ".png";
      ASSERT_NO_FATAL_FAILURE(SaveAs(saved));
      EXPECT_TRUE(RunUnix("/usr/bin/compare -metric AE " + UnixArg(file) + " " +
                          UnixArg(saved) + " null:"))
          << "the saved file differs from the picture";
    }
    // Nothing was pushed: Undo leaves the saved state current.
    const std::string name = Title(main_);
    Keys("ctrl+z");
    EXPECT_EQ(0u, CountDifferences(original, Copied()));
    EXPECT_EQ(name, Title(main_)) << "the hovering added a state";
    ASSERT_NO_FATAL_FAILURE(Tool(kToolSelect));
  }

  // A picture as wide as the view, whose left edge lies under the entries
  // of the menu bar's popups: a click on one leaves the cursor over the
  // picture, where the preview comes back while the command runs.
  const DibPicture wide = Pattern(230, 120, 24);
  Command(kCmdClose);
  ASSERT_TRUE(WaitFor([&] { return Title(main_) == "Brightwarden"; }, 5000)) << Title(main_);
  ASSERT_NO_FATAL_FAILURE(OpenAt400(wide, root_ + "\\wide.bmp"));
  ASSERT_NO_FATAL_FAILURE(Tool(kToolText));  // the text typed above
  CFocusWindow focus;
  const std::string job = PrintPort();
  struct Road {
    const char* name;
    bool copies;  // the road itself puts the image on the clipboard
    std::function<void()> run;
  };
  const Road roads[] = {
      {"Edit > Copy from the menu bar", true, [&] { ChooseFromMenuBar(kMenuEdit, kCmdCopy); }},
      {"File > Print from the menu bar", false,
       [&] {
         DeleteFileA(job.c_str());
         ASSERT_NO_FATAL_FAILURE(ChooseFromMenuBar(kMenuFile, kCmdPrint));
         ASSERT_TRUE(WaitFor([&] { return ReadFileText(job).find("%%EOF") != std::string::npos; }, 20000))
             << "nothing was printed";
         ASSERT_TRUE(WaitProgramIdle(main_));
       }},
      {"Esc, then Alt+Print Screen", false,
       [&] {
         Keys("Escape");
         ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main_); }, 5000)) << "Esc did not hide";
         ASSERT_TRUE(RunXdotoolFocused(focus.Window(), "key alt+Print"));
         ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main_) != 0; }, 5000)) << "Alt+Print did not show";
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ASSERT_NO_FATAL_FAILURE(Front());
    ASSERT_TRUE(Xdotool(MoveTo(1, 60) + "sleep 0.05 " + MoveTo(0, 60)));
    EXPECT_TRUE(WaitFor([&] { return ShowsPreviewAt(wide, 0, 60); }, 5000)) << "no preview";
    const DWORD before = GetClipboardSequenceNumber();
    ASSERT_NO_FATAL_FAILURE(road.run());
    POINT first = {};
    EXPECT_EQ(0u, CountDifferences(wide, road.copies ? CopiedSince(before) : Copied(), &first))
        << "at " << first.x << "," << first.y;
  }
}


// The arrow's barbs as the user sees them drawn: 2r back from the end and r
// to either side, r = (int)(sqrt(pen) x sqrt(length) / 2).
POINT Barb(POINT a, POINT e, int side) {
  const double dx = e.x - a.x, dy = e.y - a.y, length = std::sqrt(dx * dx + dy * dy);
  const double r = int(std::sqrt(double(kBrush)) * std::sqrt(length) * 0.5);
  const double ux = dx / length, uy = dy / length;
  return POINT{int(e.x - 2 * r * ux - side * r * uy), int(e.y - 2 * r * uy + side * r * ux)};
}

DibPicture White(int width, int height) {
  DibPicture p = NewPicture(width, height, 24);
  std::fill(p.bits.begin(), p.bits.end(), uint8_t(255));
  return p;
}

// Pixels of colour inside [left..right] x [top..bottom] (inclusive).
int CountIn(const DibPicture& p, uint32_t colour, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (x >= 0 && y >= 0 && x < p.width && y < p.height && p.Rgb(x, y) == colour) ++n;
  return n;
}

HCURSOR CursorNow() {
  CURSORINFO info = {};
  info.cbSize = sizeof(info);
  return GetCursorInfo(&info) ? info.hCursor : nullptr;
}

// A square window of one colour that the mouse passes through.
class CColourPatch : public CThreadWindow {
 public:
  CColourPatch(POINT centre, COLORREF colour)
      : CThreadWindow([=] {
          WNDCLASSA wc = {};
          wc.lpfnWndProc = DefWindowProcA;
          wc.hInstance = GetModuleHandleA(nullptr);
          wc.lpszClassName = "DrawingTestPatch";
          wc.hbrBackground = CreateSolidBrush(colour);
          RegisterClassA(&wc);
          HWND window = CreateWindowExA(
              WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
              wc.lpszClassName, "patch", WS_POPUP, centre.x - 12, centre.y - 12, 24, 24, nullptr,
              nullptr, wc.hInstance, nullptr);
          SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
          ShowWindow(window, SW_SHOWNOACTIVATE);
          return window;
        }) {}
};

// A maze of black walls on white paths (cells at odd positions), carved by
// a fixed random walk so that the fill has corridors, dead ends and walls
// to respect.
DibPicture Maze(int width, int height) {
  DibPicture p = NewPicture(width, height, 24);
  std::vector<POINT> stack = {{1, 1}};
  p.Set(1, 1, 0xFFFFFF);
  uint32_t seed = 12345;
  while (!stack.empty()) {
    const POINT c = stack.back();
    const POINT steps[4] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}};
    std::vector<POINT> open;
    for (const POINT& d : steps) {
      const int x = c.x + d.x, y = c.y + d.y;
      if (x > 0 && y > 0 && x < width - 1 && y < height - 1 && p.Value(x, y) == 0) open.push_back(d);
    }
    if (open.empty()) {
      stack.pop_back();
      continue;
    }
    seed = seed * 1103515245u + 12345u;
    const POINT d = open[(seed >> 16) % open.size()];
    p.Set(c.x + d.x / 2, c.y + d.y / 2, 0xFFFFFF);
    p.Set(c.x + d.x, c.y + d.y, 0xFFFFFF);
    stack.push_back(POINT{c.x + d.x, c.y + d.y});
  }
  return p;
}

// Every tool's stroke on a white picture at 400 %, with the points expected
// from the zoom and the picture's place in the view.
TEST_F(DrawingE2E, StrokesOfEveryTool) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const DibPicture white = White(120, 90);
  ASSERT_NO_FATAL_FAILURE(OpenAt400(white, root_ + "\\white.bmp"));
  ASSERT_NO_FATAL_FAILURE(Front());

  // A line paints both ends and nothing outside its box widened by the pen;
  // one Undo takes it back.
  ASSERT_NO_FATAL_FAILURE(Tool(kToolLine));
  ASSERT_TRUE(Xdotool(Drag(1, {20, 30}, {80, 50})));
  DibPicture line = Copied();
  EXPECT_EQ(kFore, line.Rgb(20, 30));
  EXPECT_EQ(kFore, line.Rgb(80, 50));
  EXPECT_GT(CountIn(line, kFore, 19, 29, 81, 51), 60);
  EXPECT_EQ(CountIn(line, kFore, 0, 0, 119, 89), CountIn(line, kFore, 19, 29, 81, 51)) << "outside the box";
  Keys("ctrl+z");
  EXPECT_EQ(0u, CountDifferences(white, Copied())) << "Undo after the line";

  // A click without a move: one dot of the pen (a plus of five), one state.
  ASSERT_NO_FATAL_FAILURE(Front());
  ASSERT_TRUE(Xdotool(MoveTo(60, 70) + "click 1"));
  DibPicture dot = Copied();
  EXPECT_EQ(5, CountIn(dot, kFore, 0, 0, 119, 89));
  EXPECT_EQ(5, CountIn(dot, kFore, 59, 69, 61, 71));
  EXPECT_EQ(kFore, dot.Rgb(60, 69));
  EXPECT_EQ(kFore, dot.Rgb(61, 70));
  Keys("ctrl+z");
  EXPECT_EQ(0u, CountDifferences(white, Copied())) << "Undo after the dot";

  // Arrows, horizontal and vertical, get both barbs.
  ASSERT_NO_FATAL_FAILURE(Front());
  ASSERT_NO_FATAL_FAILURE(Tool(kToolArrow));
  const POINT arrows[][2] = {{{10, 10}, {50, 10}}, {{100, 20}, {100, 70}}};
  for (const auto& a : arrows) ASSERT_TRUE(Xdotool(Drag(1, a[0], a[1])));
  DibPicture arrowed = Copied();
  for (const auto& a : arrows)
    for (int side : {-1, 1}) {
      const POINT b = Barb(a[0], a[1], side);
      EXPECT_EQ(kFore, arrowed.Rgb(b.x, b.y)) << "barb " << b.x << "," << b.y;
    }

  // Boxes fill with the background colour from the left button and with
  // the drawing colour from the right; the outline takes the button's pen.
  ASSERT_NO_FATAL_FAILURE(Front());
  ASSERT_NO_FATAL_FAILURE(Tool(kToolBox));
  ASSERT_NO_FATAL_FAILURE(Stroke(1, {10, 60}, {40, 80}, {10, 70}, kFore));
  ASSERT_NO_FATAL_FAILURE(Stroke(3, {50, 60}, {80, 80}, {65, 70}, kFore));
  const DibPicture boxes = Copied();
  EXPECT_EQ(kBack, boxes.Rgb(25, 70));
  EXPECT_EQ(kFore, boxes.Rgb(10, 70));
  EXPECT_EQ(kFore, boxes.Rgb(65, 70));
  EXPECT_EQ(kBack, boxes.Rgb(50, 70));

  // Without the background colour the right button pans: the picture moves
  // on the screen, and the image and its history stay.
  Command(kBackgroundToggle);
  Command(kZoom1600);
  const RECT viewArea = [&] {
    RECT r;
    GetClientRect(view_, &r);
    MapWindowPoints(view_, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }();
  ASSERT_TRUE(WaitFor([&] { return TakeShot(viewArea).At(viewArea.left + 2, viewArea.top + 2) != 0x808080; }, 5000));
  ASSERT_TRUE(WaitFor([&] {
    const Shot a = TakeShot(viewArea);
    Sleep(100);
    return TakeShot(viewArea).pixels == a.pixels;
  }, 5000)) << "the view did not settle at 1600 %";
  const Shot beforePan = TakeShot(viewArea);
  const int cx = (viewArea.left + viewArea.right) / 2, cy = (viewArea.top + viewArea.bottom) / 2;
  ASSERT_NO_FATAL_FAILURE(Front());
  ASSERT_TRUE(Xdotool("mousemove " + Num(cx) + " " + Num(cy) + " mousedown 3 mousemove " + Num(cx - 60) + " " +
                      Num(cy - 40) + " sleep 0.05 mousemove " + Num(cx - 120) + " " + Num(cy - 80) +
                      " sleep 0.5 mouseup 3"));
  EXPECT_TRUE(WaitFor([&] { return TakeShot(viewArea).pixels != beforePan.pixels; }, 5000)) << "no pan";
  EXPECT_EQ(0u, CountDifferences(boxes, Copied())) << "the pan drew";
  Command(kZoom400);
  ASSERT_TRUE(WaitFor([&] {
    const Shot shot = TakeShot(viewArea);
    return shot.At(Screen(25, 70).x, Screen(25, 70).y) == kBack && shot.At(Screen(0, 0).x, Screen(0, 0).y) == 0xFFFFFF;
  }, 5000)) << "not back at 400 %";

  // A held text drag stamps the text at every point it passes.
  ASSERT_NO_FATAL_FAILURE(Tool(kToolText));
  ASSERT_NO_FATAL_FAILURE(TypeText(TextDialog(), "Ab", "Ab"));
  ASSERT_NO_FATAL_FAILURE(Front());
  ASSERT_TRUE(Xdotool(Drag(1, {20, 45}, {85, 45}, 13)));
  const DibPicture texts = Copied();
  const int inkLeft = CountIn(texts, kFore, 5, 35, 30, 55) - CountIn(boxes, kFore, 5, 35, 30, 55);
  const int inkRight = CountIn(texts, kFore, 75, 35, 95, 55) - CountIn(boxes, kFore, 75, 35, 95, 55);
  EXPECT_GT(inkLeft, 10) << "no text where the drag began";
  EXPECT_GT(inkRight, 10) << "no text where it ended";

  // An invert stroke changes nothing and adds no state: Undo then takes the
  // text away.
  ASSERT_NO_FATAL_FAILURE(Tool(kToolInvert));
  ASSERT_TRUE(Xdotool(Drag(1, {30, 20}, {60, 25})));
  EXPECT_EQ(0u, CountDifferences(texts, Copied())) << "the invert stroke drew";
  Keys("ctrl+z");
  EXPECT_EQ(0u, CountDifferences(boxes, Copied())) << "Undo after the invert stroke";

  // Ctrl over a window of another colour picks it; the next dot has it.
  ASSERT_NO_FATAL_FAILURE(Tool(kToolDraw));
  {
    const POINT at = Screen(110, 80);
    CColourPatch patch(at, RGB(200, 30, 40));
    ASSERT_TRUE(WaitFor([&] { return TakeShot(RECT{at.x, at.y, at.x + 1, at.y + 1}).pixels[0] == 0xC81E28; }, 5000));
    ASSERT_NO_FATAL_FAILURE(Front());
    ASSERT_TRUE(Xdotool("mousemove " + Num(at.x) + " " + Num(at.y)));
    const HCURSOR cross = CursorNow();
    ASSERT_TRUE(PressKey(VK_CONTROL, false));
    // Ctrl is seen when the picker cursor shows.
    EXPECT_TRUE(WaitFor([&] { return CursorNow() != cross; }, 5000)) << "no picker cursor";
    ASSERT_TRUE(Xdotool("click 1"));
    ASSERT_TRUE(PressKey(VK_CONTROL, true));
  }
  ASSERT_NO_FATAL_FAILURE(Front());
  ASSERT_TRUE(Xdotool(MoveTo(30, 85) + "click 1"));
  EXPECT_EQ(0xC81E28u, Copied().Rgb(30, 85)) << "the dot has not the picked colour";

  // The fill of a maze reaches every corridor of the seed and no further.
  Command(kCmdClose);
  ASSERT_TRUE(WaitFor([&] { return Title(main_) == "Brightwarden"; }, 5000));
  const DibPicture maze = Maze(61, 41);
  const std::string mazeFile = root_ + "\\maze.bmp";
  ASSERT_NO_FATAL_FAILURE(OpenAt400(maze, mazeFile));
  ASSERT_NO_FATAL_FAILURE(Tool(kToolFill));
  ASSERT_NO_FATAL_FAILURE(Front());
  // The pen is the picked colour now.
  ASSERT_TRUE(Xdotool(MoveTo(1, 1) + "click 1"));
  const DibPicture filled = Copied();
  ASSERT_TRUE(WriteBmpFile(root_ + "\\filled.bmp", filled));
  EXPECT_TRUE(RunUnix("/usr/bin/python3 " + UnixArg(TestSourcePath("app/view/fill_oracle.py")) + " " +
                      UnixArg(mazeFile) + " " + UnixArg(root_ + "\\filled.bmp") + " 1 1 C81E28"))
      << "the fill differs from a 4-connected fill";
}


// The preview's paper on the screen: the bounding box of the background
// colour, in image pixels (width, height); (0, 0) when none shows.
SIZE PaperSize(const Shot& shot, int scale) {
  RECT box = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int y = shot.area.top; y < shot.area.bottom; ++y)
    for (int x = shot.area.left; x < shot.area.right; ++x)
      if (shot.At(x, y) == kBack) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  if (box.right < box.left) return SIZE{0, 0};
  return SIZE{(box.right - box.left) / scale, (box.bottom - box.top) / scale};
}

// The text's mask as the user should see it: the text measured in the font,
// with half the font's height beside it and a quarter above and below.
SIZE ExpectedPaper(const char* text, const LogFontRecord& record) {
  LOGFONTA logFont;
  static_assert(sizeof(logFont) == sizeof(record), "the options keep a LOGFONTA");
  memcpy(&logFont, &record, sizeof(logFont));
  HFONT font = CreateFontIndirectA(&logFont);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r = {0, 0, 0, 0};
  DrawTextA(dc, text, -1, &r, DT_NOPREFIX | DT_CALCRECT | DT_NOCLIP);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font);
  const int h = std::abs(record.lfHeight);
  return SIZE{r.right - r.left + h, r.bottom - r.top + h / 2};
}

// Enter Text: typing moves the preview's text at once, a font from the real
// font dialog resizes it, and the dialog opens again where it was closed.
TEST_F(DrawingE2E, EnterTextFollowsTypingAndFontAndKeepsItsPlace) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const DibPicture white = White(120, 90);
  ASSERT_NO_FATAL_FAILURE(OpenAt400(white, root_ + "\\white.bmp"));
  const RECT picture = {left_, top_, left_ + 120 * scale_, top_ + 90 * scale_};
  const LogFontRecord twelve = gOptions.lfFont;  // as the program starts with it
  ASSERT_NO_FATAL_FAILURE(Tool(kToolText));
  HWND dialog = TextDialog();
  ASSERT_NE(dialog, nullptr);
  SetWindowPos(dialog, nullptr, 30, 560, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(Xdotool(MoveTo(59, 44) + "sleep 0.05 " + MoveTo(60, 45)));
  ASSERT_NO_FATAL_FAILURE(TypeText(dialog, "A", "A"));
  const SIZE one = ExpectedPaper("A", twelve);
  EXPECT_TRUE(WaitFor([&] { return PaperSize(TakeShot(picture), scale_).cx == one.cx; }, 5000))
      << "the preview is not the size of \"A\": " << PaperSize(TakeShot(picture), scale_).cx << " for " << one.cx;
  // The pointer rests; the typed letter alone moves the preview.
  ASSERT_NO_FATAL_FAILURE(TypeText(dialog, "B", "AB"));
  const SIZE two = ExpectedPaper("AB", twelve);
  ASSERT_GT(two.cx, one.cx);
  EXPECT_TRUE(WaitFor([&] {
    const SIZE now = PaperSize(TakeShot(picture), scale_);
    return now.cx == two.cx && now.cy == two.cy;
  }, 5000)) << "the preview did not follow the typing";

  // 24 points from the font dialog: a mask of that font.
  RECT button;
  GetWindowRect(GetDlgItem(dialog, 1019), &button);
  SetForegroundWindow(dialog);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == dialog; }, 5000));
  ASSERT_TRUE(Xdotool("mousemove " + Num((button.left + button.right) / 2) + " " + Num((button.top + button.bottom) / 2) +
                      " click 1"));
  HWND fonts = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (fonts = FindAppWindow("#32770", app_.dwProcessId, "Font")) != nullptr; }, 5000))
      << "no font dialog";
  // The size typed into its field, then OK, as a user does.
  auto centre = [](HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    return Num((r.left + r.right) / 2) + " " + Num((r.top + r.bottom) / 2);
  };
  // The size field (the edit at the top of its list) takes 24, typed.
  HWND size = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (size = FindWindowExA(GetDlgItem(fonts, 1138), nullptr, "Edit", nullptr)) != nullptr; },
                      5000)) << "no size field";
  // The click and the keys in one chain: keys sent apart from the click
  // take another way into Wine and can reach the dialog before it, while
  // the font's name still has the focus.
  ASSERT_TRUE(RunXdotoolFocused(fonts, "mousemove " + centre(size) +
                                           " click 1 key End BackSpace BackSpace BackSpace 2 4"));
  char typed[16] = {};
  ASSERT_TRUE(WaitFor([&] {
    SendMessageA(size, WM_GETTEXT, sizeof(typed), LPARAM(typed));
    return std::string(typed) == "24";
  }, 5000)) << "the size field shows " << typed;
  ASSERT_TRUE(Xdotool("mousemove " + centre(GetDlgItem(fonts, IDOK)) + " click 1"));
  ASSERT_TRUE(WaitFor([&] { return FindAppWindow("#32770", app_.dwProcessId, "Font") == nullptr; }, 5000));
  ASSERT_TRUE(Xdotool(MoveTo(59, 44) + "sleep 0.05 " + MoveTo(60, 45)));
  // The mask grows to the chosen font (checked against that font below,
  // once the program has stored it).
  SIZE big = {};
  EXPECT_TRUE(WaitFor([&] {
    big = PaperSize(TakeShot(picture), scale_);
    return big.cy > two.cy + 10;
  }, 5000)) << "the mask did not grow with the font";
  EXPECT_TRUE(WaitFor([&] {
    const SIZE before = big;
    Sleep(100);
    big = PaperSize(TakeShot(picture), scale_);
    return big.cx == before.cx && big.cy == before.cy;
  }, 5000));

  // Closed where it was moved to, it opens there again.
  SetWindowPos(dialog, nullptr, 70, 540, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT placed;
  GetWindowRect(dialog, &placed);
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return FindAppWindow("#32770", app_.dwProcessId, "Enter Text") == nullptr; }, 5000))
      << "closing left the dialog";
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(draw_); }, 5000)) << "closing left the text tool on";
  ASSERT_NO_FATAL_FAILURE(Tool(kToolText));
  dialog = TextDialog();
  ASSERT_NE(dialog, nullptr);
  RECT again;
  GetWindowRect(dialog, &again);
  EXPECT_EQ(placed.left, again.left);
  EXPECT_EQ(placed.top, again.top);
  EXPECT_EQ(placed.right - placed.left, again.right - again.left);

  // The font the dialog gave, as the program stored it on its way out: 24
  // points, and the mask that was shown is that font's.
  ASSERT_NO_FATAL_FAILURE(Tool(kToolSelect));
  ASSERT_TRUE(WaitFor([&] { return FindAppWindow("#32770", app_.dwProcessId, "Enter Text") == nullptr; }, 5000));
  PostMessageA(main_, WM_CLOSE, 0, 0);
  ASSERT_EQ(0, WaitExit(&app_, 10000));
  main_ = nullptr;
  ASSERT_TRUE(SerializeOptions(0));
  EXPECT_EQ(-32, gOptions.lfFont.lfHeight);
  const SIZE chosen = ExpectedPaper("AB", gOptions.lfFont);
  EXPECT_EQ(chosen.cx, big.cx) << gOptions.lfFont.lfFaceName;
  EXPECT_EQ(chosen.cy, big.cy) << gOptions.lfFont.lfFaceName;
}

}  // namespace
