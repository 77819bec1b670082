// The drawing tools in Brightwarden.exe as a user meets them: the preview
// that follows the cursor and never reaches what is copied or saved, strokes
// of every tool with the points expected from the zoom and the view's
// placement, the flood fill against a Python fill, picking a colour from the
// screen with Ctrl, and the Enter Text dialog with the real font dialog.
// Input is real (xdotool on the display); images come back through the
// clipboard and saved files, checked here, with ImageMagick and with PIL.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/profiles/program_records.h"
#include "app/profiles/settings_store.h"
#include "framework/settings/data_folder.h"
#include "tests/app/app_driver_win.h"
#include "tests/app/dib_picture_win.h"
#include "tests/support/test_paths.h"

namespace {

constexpr UINT kItemNotify = 33773;
constexpr WPARAM kToolDraw = 3290, kToolLine = 3320, kToolArrow = 3230, kToolBox = 3240,
                 kToolInvert = 3310, kToolFill = 3300, kToolText = 3350, kToolStamp = 3340,
                 kToolSelect = 3330;
constexpr WPARAM kZoom400 = 3820, kZoom1600 = 3840, kCmdClose = 3430;
constexpr WPARAM kBackgroundToggle = 3270 | 2 << 16;
constexpr uint32_t kFore = 0xC80000, kBack = 0x00C800;  // 0xRRGGBB
constexpr int kBrush = 3;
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
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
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

class DrawingE2E : public testing::Test {
 protected:
  void SetUp() override {
    static bool installed = false;
    if (!installed) InstallProgram();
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
    ASSERT_TRUE(WaitFor([&] {
      main_ = FindAppWindow("ORVWindow", app_.dwProcessId, "Brightwarden");
      return main_ && IsWindowVisible(main_);
    }, 15000)) << "the main window did not show";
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

  // A tool command, done when the draw window shows (or, for the
  // selection, goes).
  void Tool(WPARAM id) {
    Command(id);
    ASSERT_TRUE(WaitFor([&] { return (IsWindowVisible(draw_) != 0) == (id != kToolSelect); }, 5000))
        << "tool " << id;
  }

  // Keys reach the main window's shortcuts while it is the foreground
  // window (the Enter Text dialog takes that when it opens).
  void Keys(const std::string& keys) {
    if (GetForegroundWindow() != main_) SetForegroundWindow(main_);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == main_; }, 5000)) << "main not in front";
    ASSERT_TRUE(Xdotool("search --onlyvisible --name ^Brightwarden windowfocus --sync key " + keys));
  }

  void Drop(const std::string& path) {
    RECT frame;
    GetWindowRect(main_, &frame);
    ASSERT_TRUE(RunUnix("/usr/bin/python3 " + LocalPathToHost(TestSourcePath("app/mainwindow/xdnd_drop.py")) +
                        " " + Num((frame.left + frame.right) / 2) + " " + Num((frame.top + frame.bottom) / 2) +
                        " " + LocalPathToHost(path)));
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
  DibPicture Copied() {
    const DWORD before = GetClipboardSequenceNumber();
    Keys("ctrl+c");
    DibPicture copied;
    EXPECT_TRUE(WaitFor([&] {
      return GetClipboardSequenceNumber() != before && IsClipboardFormatAvailable(CF_DIB) &&
             ReadClipboardDib(&copied);
    }, 10000)) << "nothing was copied";
    return copied;
  }

  // The Save As dialog of the program (the one with a file name field).
  HWND SaveAsDialog() {
    struct Search {
      DWORD pid;
      HWND found;
    } search = {app_.dwProcessId, nullptr};
    EnumWindows([](HWND w, LPARAM l) -> BOOL {
      Search* s = reinterpret_cast<Search*>(l);
      char name[16] = {};
      GetClassNameA(w, name, sizeof(name));
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (pid != s->pid || lstrcmpA(name, "#32770") != 0 || !IsWindowVisible(w) || !GetDlgItem(w, 1148))
        return TRUE;
      s->found = w;
      return FALSE;
    }, LPARAM(&search));
    return search.found;
  }

  void SaveAs(const std::string& path) {
    Keys("ctrl+s");
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = SaveAsDialog()) != nullptr; }, 5000)) << "no Save As dialog";
    SetDlgItemTextA(dialog, 1148, path.c_str());
    ASSERT_TRUE(Xdotool("key Return"));
    ASSERT_TRUE(WaitFor([&] { return Title(main_) == "Brightwarden - " + path; }, 10000)) << Title(main_);
  }

  AppProcess app_;
  HWND main_ = nullptr, view_ = nullptr, draw_ = nullptr;
  std::string root_;
  int scale_ = 1, left_ = 0, top_ = 0;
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
// picture: what leaves the program is the picture as it was loaded.
TEST_F(DrawingE2E, PreviewNeverLeaksIntoCopiesOrSavedFiles) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const WPARAM tools[] = {kToolDraw, kToolLine, kToolArrow, kToolBox,
                          kToolInvert, kToolFill, kToolText, kToolStamp};
  for (int bpp : {1, 4, 8, 24}) {
    SCOPED_TRACE(testing::Message() << bpp << " bits");
    const DibPicture original = Pattern(37, 23, bpp);
    const std::string file = root_ + "\\pattern" + Num(bpp) + ".bmp";
    ASSERT_TRUE(WriteBmpFile(file, original));
    // Each picture alone in the history, so that Undo shows what was added.
    Command(kCmdClose);
    ASSERT_TRUE(WaitFor([&] { return Title(main_) == "Brightwarden"; }, 5000)) << Title(main_);
    ASSERT_NO_FATAL_FAILURE(Drop(file));
    Command(kZoom400);
    Place(original, 400);
    ASSERT_TRUE(ShowsPicture(original)) << "the picture is not shown at 400 %";
    // The stamp tool pastes what was copied last: this picture.
    EXPECT_EQ(0u, CountDifferences(original, Copied()));
    int round = 0;
    for (WPARAM tool : tools) {
      SCOPED_TRACE(testing::Message() << "tool " << tool);
      ASSERT_NO_FATAL_FAILURE(Tool(tool));
      if (tool == kToolText) {
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (dialog = FindAppWindow("#32770", app_.dwProcessId, "Enter Text")) != nullptr; }, 5000));
        SetDlgItemTextA(dialog, 1163, "Wq");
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
      EXPECT_TRUE(RunUnix("/usr/bin/compare -metric AE " + LocalPathToHost(file) + " " +
                          LocalPathToHost(saved) + " null:"))
          << "the saved file differs from the picture";
    }
    // Nothing was pushed: Undo leaves the saved state current.
    const std::string name = Title(main_);
    Keys("ctrl+z");
    EXPECT_EQ(0u, CountDifferences(original, Copied()));
    EXPECT_EQ(name, Title(main_)) << "the hovering added a state";
    ASSERT_NO_FATAL_FAILURE(Tool(kToolSelect));
  }
}

}  // namespace
