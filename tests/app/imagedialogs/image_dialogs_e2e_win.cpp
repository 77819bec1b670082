// The image dialogs through the real program, as a user meets them: Adjust
// Colors with its live preview, Replace Colors with Edit Color, Resize and
// Rotate. Input is real (xdotool on the display); the image goes in by a
// dropped file and comes out through the clipboard (a second process reads
// it) or a saved file; the oracles are the original bytes, PIL and identify.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/app/app_driver_win.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace {

constexpr UINT kItemNotify = 33773;
constexpr int kMenuImage = 4020;
constexpr int kCmdAdjustColors = 3010, kCmdReplaceColors = 3170, kCmdResize = 3180, kCmdRotate = 3190;
constexpr char kNumberError[] =
    "The number you have entered is not valid.\nPlease enter a valid number.";
constexpr char kDiscardText[] = "The current image will be discarded!\nDo you want to continue?";

// A path as one argument of a Unix command line (quoted: it may hold blanks).
std::string Host(const std::string& path) { return UnixArg(path); }

bool Oracle(const std::string& arguments) {
  return RunUnix("/usr/bin/python3 " + Host(TestSourcePath("app/imagedialogs/dialogs_oracle.py")) +
                 " " + arguments);
}

// The clipboard peer, a second Windows process: "read FILE" or "text T".
int Peer(const std::string& arguments) {
  const char* peer = getenv("BW_CLIPBOARD_PEER");
  if (!peer) return -1;
  std::string line = "\"" + HostPathToLocal(peer) + "\" " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process))
    return -1;
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return int(code);
}

uint32_t ScreenPixel(POINT at) {
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
  return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// Nothing of pixel changes for the whole of milliseconds: the way to see
// that something does not happen.
bool StaysFor(POINT at, uint32_t pixel, DWORD milliseconds) {
  return !WaitFor([&] { return ScreenPixel(at) != pixel; }, milliseconds);
}

// Waits for a pixel to be painted as expected; the last one read is shown
// when it never is.
template <class Read>
::testing::AssertionResult ShowsPixel(Read read, uint32_t expected) {
  uint32_t got = 0;
  if (WaitFor([&] { return (got = read()) == expected; }, 3000)) return ::testing::AssertionSuccess();
  char text[64];
  snprintf(text, sizeof(text), "pixel %06X, expected %06X", got, expected);
  return ::testing::AssertionFailure() << text;
}

RECT ScreenRect(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return r;
}

std::string Text(HWND parent, int id) {
  char text[256] = {};
  GetDlgItemTextA(parent, id, text, sizeof(text));
  return text;
}

// A window of one colour on the screen, painted by a thread of its own so
// that it repaints while the test waits.
class CColorWindow {
 public:
  CColorWindow(COLORREF color, RECT where) : color_(color) {
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    where_ = where;
    while (!ready_) Sleep(10);
  }
  ~CColorWindow() {
    PostMessageA(window_, WM_CLOSE, 0, 0);
    WaitForSingleObject(thread_, 5000);
    CloseHandle(thread_);
  }
  POINT Center() const { return POINT{(where_.left + where_.right) / 2, (where_.top + where_.bottom) / 2}; }

 private:
  static DWORD WINAPI Run(LPVOID parameter) {
    CColorWindow* self = static_cast<CColorWindow*>(parameter);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = CreateSolidBrush(self->color_);
    wc.lpszClassName = "ImageDialogsTestColor";
    RegisterClassA(&wc);
    const RECT& r = self->where_;
    self->window_ = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, wc.lpszClassName, "colour",
                                    WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                    r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    self->ready_ = true;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      DispatchMessageA(&message);
      if (!IsWindow(self->window_)) break;
    }
    return 0;
  }

  COLORREF color_;
  RECT where_ = {};
  HANDLE thread_ = nullptr;
  HWND window_ = nullptr;
  volatile bool ready_ = false;
};

class ImageDialogsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = PrepareTestFolder();
    MakeFolders(root_ + "\\data");
  }
  void TearDown() override {
    if (main_) PostMessageA(main_, WM_CLOSE, 0, 0);
    for (int i = 0; i < 50 && app_.hProcess; ++i) {
      if (HWND box = FindAppBox(app_.dwProcessId)) PostMessageA(box, WM_COMMAND, BoxText(box) == kDiscardText ? IDYES : IDOK, 0);
      if (WaitForSingleObject(app_.hProcess, 100) == WAIT_OBJECT_0) break;
    }
    KillApp(&app_);
  }

  // Starts the program, with options of an Options section first when given.
  void Start(const std::string& options = "") {
    if (!options.empty()) {
      ASSERT_TRUE(Oracle("options " + Host(root_ + "\\data\\Options.kzc") + " " + options));
    }
    app_ = StartApp("");
    ASSERT_TRUE(WaitMainWindowShown(app_.dwProcessId, &main_)) << MainWindowMissing(app_);
  }

  // Drops the file on the main window and waits for its title.
  void Open(const std::string& path) {
    const RECT frame = ScreenRect(main_);
    ASSERT_TRUE(RunUnix("/usr/bin/python3 " + Host(TestSourcePath("app/mainwindow/xdnd_drop.py")) +
                        " " + CentreText(frame) + " " + Host(path)));
    const std::string name = path.substr(path.rfind('\\') + 1);
    ASSERT_TRUE(WaitFor([&] {
      const std::string title = Title(main_);
      return title.size() > name.size() && title.compare(title.size() - name.size(), name.size(), name) == 0;
    }, 30000)) << Title(main_);
  }

  static std::string Title(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof(text));
    return text;
  }

  // What a menu entry or a pane click sends the main window.
  void Command(int id) {
    ASSERT_TRUE(WaitProgramIdle(main_)) << "still busy before " << id;
    PostMessageA(main_, kItemNotify, WPARAM(id), 0);
  }

  // Keys to the main window, which takes the X focus first.
  void Keys(const std::string& keys) {
    ASSERT_TRUE(WaitProgramIdle(main_)) << "still busy before " << keys;
    ASSERT_TRUE(PressKeys(main_, keys));
  }

  // Ctrl+C in the main window, and the CF_DIB a second process reads once
  // the program has changed the clipboard (a reader holding it open while
  // the program copies would make the copy fail).
  std::vector<uint8_t> CopyImage() {
    const std::string file = root_ + "\\clipboard.dib";
    EXPECT_EQ(0, Peer("text -")) << "the clipboard could not be emptied";
    const DWORD before = GetClipboardSequenceNumber();
    Keys("ctrl+c");
    EXPECT_TRUE(WaitFor([&] {
      return GetClipboardSequenceNumber() != before && Peer("read \"" + file + "\"") == 0;
    }, 30000)) << "no copy";
    return ReadWholeFile(file);
  }

  HWND Dialog(const char* title) {
    HWND dialog = FindAppWindow("#32770", app_.dwProcessId, title);
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
  }
  HWND WaitDialog(const char* title) {
    HWND dialog = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (dialog = Dialog(title)) != nullptr; }, 10000)) << title;
    return dialog;
  }
  bool WaitClosed(HWND dialog) {
    return WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 30000);
  }
  static HWND Page(HWND dialog) { return FindWindowExA(dialog, nullptr, "#32770", nullptr); }
  // The box that OK over a field holding no number shows, answered.
  void AnswerNumberBox() {
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindAppBox(app_.dwProcessId)) != nullptr; }, 10000)) << "no box";
    EXPECT_EQ(BoxText(box), kNumberError);
    PressOk(box);
    ASSERT_TRUE(WaitFor([&] { return FindAppBox(app_.dwProcessId) == nullptr; }, 5000));
  }

  // A click on an entry of a menu of the menu bar.
  void MenuCommand(int menu, int id) {
    HWND popup = nullptr;
    for (int attempt = 0; attempt < 3 && !popup; ++attempt) {
      ASSERT_TRUE(Xdotool("mousemove " + CentreText(ItemRect(main_, menu)) + " click 1"));
      WaitFor([&] { return (popup = FindAppPopup(app_.dwProcessId)) != nullptr; }, 2000);
    }
    ASSERT_NE(popup, nullptr) << "the menu did not open";
    ASSERT_TRUE(Xdotool("mousemove " + CentreText(ItemRect(popup, id)) + " click 1"));
  }
  static RECT ItemRect(HWND window, int id) {
    for (const AppItem& item : AppItemsOf(window))
      if (item.id == id) return item.rect;
    return RECT{};
  }

  // Clicks a control through its window's focused chain. A dialog counts as
  // shown here a moment before the program has mapped its X window; a click
  // sent then reaches the window beneath it (its owner, disabled while the
  // dialog is up) and is lost. The chain is sent only once that window can
  // take the X focus, so once it is mapped.
  void Click(HWND parent, int id) {
    ASSERT_TRUE(RunXdotoolFocused(parent, "mousemove " + CentreText(ScreenRect(GetDlgItem(parent, id))) +
                                              " click 1"));
  }
  // Clicks into a field and types over its text.
  void Type(HWND parent, int id, const std::string& text) {
    ASSERT_TRUE(RunXdotoolFocused(parent, "mousemove " + CentreText(ScreenRect(GetDlgItem(parent, id))) +
                                              " click 1 key End shift+Home " + Typing(text)));
  }
  // xdotool's words for typing text, as keys (a "type" would swallow every
  // word after it).
  static std::string Typing(const std::string& text) {
    if (text.empty()) return "key BackSpace";
    std::string keys = "key";
    for (char c : text)
      keys += c == '-' ? " minus" : c == '.' ? " period" : c == ',' ? " comma" : " " + std::string(1, c);
    return keys;
  }

  // A point of the image view that the dialogs centred on the main window
  // leave free, inside the images here as the view shows them at its centre.
  POINT ViewProbe() {
    HWND view = FindWindowExA(main_, nullptr, "BrightwardenAdjustViewClass", nullptr);
    RECT client = {};
    GetClientRect(view, &client);
    POINT at = {client.right / 2 - 220, client.bottom / 2 - 200};
    ClientToScreen(view, &at);
    return at;
  }
  // A pixel of a row of the replace page's list, at mid-height: in its old
  // (column 0) or new (1) colour cell, dx pixels from the cell's left edge
  // (-1: the cell's middle, where the cross of the old colour crosses).
  static uint32_t ListPixel(HWND list, int row, int column, int dx) {
    HWND header = FindWindowExA(list, nullptr, "SysHeader32", nullptr);
    const int rowHeight = GetSystemMetrics(SM_CYMENU);
    const int half = int(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
    POINT at = {column * half + (dx < 0 ? half / 2 : dx), 0};
    ClientToScreen(list, &at);
    at.y = ScreenRect(header).bottom + row * rowHeight + rowHeight / 2;
    return ScreenPixel(at);
  }
  // A click on a row of the replace page's list.
  void ClickRow(HWND list, int row) {
    HWND header = FindWindowExA(list, nullptr, "SysHeader32", nullptr);
    const int rowHeight = GetSystemMetrics(SM_CYMENU);
    const RECT frame = ScreenRect(list);
    ASSERT_TRUE(RunXdotoolFocused(list, "mousemove " + std::to_string(frame.left + 20) + " " +
                                            std::to_string(ScreenRect(header).bottom + row * rowHeight +
                                                           rowHeight / 2) +
                                            " click 1"));
  }

  AppProcess app_;
  HWND main_ = nullptr;
  std::string root_;
};

TEST_F(ImageDialogsE2E, AdjustColorsPreviewsLiveAndKeepsOneStateAboveTheOriginal) {
  Start();
  // Large enough that one adjustment outlasts the preview's 100 ms timer.
  const std::string big = root_ + "\\big.png";
  ASSERT_TRUE(Oracle("gradient " + Host(big) + " 6000 4000"));
  Open(big);
  const std::vector<uint8_t> original = CopyImage();
  ASSERT_GT(original.size(), 72000000u);
  const POINT probe = ViewProbe();
  const uint32_t shown = ScreenPixel(probe);

  // While the slider is held nothing is applied; its release previews.
  MenuCommand(kMenuImage, kCmdAdjustColors);
  HWND dialog = WaitDialog("Brightness and Contrast");
  HWND page = Page(dialog);
  ASSERT_NE(page, nullptr);
  const RECT slider = ScreenRect(GetDlgItem(page, 1218));
  const int x = (slider.left + slider.right) / 2, y = slider.top + 10;
  ASSERT_TRUE(RunXdotoolFocused(dialog, "mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                          " mousedown 1 mousemove " + std::to_string(x + 8) + " " +
                                          std::to_string(y) + " mousemove " + std::to_string(x + 40) +
                                          " " + std::to_string(y)));
  EXPECT_TRUE(WaitFor([&] { return Text(page, 1120) != "0"; }, 5000)) << "the slider did not move";
  EXPECT_TRUE(StaysFor(probe, shown, 800)) << "a preview while the button is held";
  ASSERT_TRUE(Xdotool("mouseup 1"));
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(probe) != shown; }, 30000)) << "no preview";

  // Three quick changes and OK at once: the values OK stores are applied.
  const RECT b = ScreenRect(GetDlgItem(page, 1120)), c = ScreenRect(GetDlgItem(page, 1124)),
             g = ScreenRect(GetDlgItem(page, 1125));
  ASSERT_TRUE(RunXdotoolFocused(dialog, "mousemove " + CentreText(b) + " click 1 key End shift+Home key 3 5 "
                                 "mousemove " + CentreText(c) + " click 1 key End shift+Home key 2 0 "
                                 "mousemove " + CentreText(g) + " click 1 key End shift+Home key 1 5 key Return"));
  ASSERT_TRUE(WaitClosed(dialog));
  const std::vector<uint8_t> adjusted = CopyImage();
  EXPECT_NE(adjusted, original);
  Keys("ctrl+z");
  EXPECT_TRUE(CopyImage() == original) << "the state below the kept preview is not the original";

  // One adjustment of the original with the final values: the dialog opens
  // with them and previews them once.
  MenuCommand(kMenuImage, kCmdAdjustColors);
  dialog = WaitDialog("Brightness and Contrast");
  EXPECT_EQ(Text(Page(dialog), 1120), "35");
  ASSERT_TRUE(WaitFor([&] { return ScreenPixel(probe) != shown; }, 30000)) << "no preview";
  Click(dialog, IDOK);
  ASSERT_TRUE(WaitClosed(dialog));
  EXPECT_TRUE(CopyImage() == adjusted) << "the quick changes stacked or missed the last values";

  // Cancel after a preview: the original again.
  Keys("ctrl+z");
  MenuCommand(kMenuImage, kCmdAdjustColors);
  dialog = WaitDialog("Brightness and Contrast");
  ASSERT_TRUE(WaitFor([&] { return ScreenPixel(probe) != shown; }, 30000)) << "no preview";
  Click(dialog, IDCANCEL);
  ASSERT_TRUE(WaitClosed(dialog));
  EXPECT_TRUE(CopyImage() == original) << "Cancel did not restore the original";

  // A letter in a field: nothing while typing, the box at OK, the field selected.
  MenuCommand(kMenuImage, kCmdAdjustColors);
  dialog = WaitDialog("Brightness and Contrast");
  page = Page(dialog);
  Type(page, 1127, "x");
  EXPECT_TRUE(WaitFor([&] { return Text(page, 1127) == "x"; }, 5000));
  EXPECT_FALSE(WaitFor([&] { return FindAppBox(app_.dwProcessId) != nullptr; }, 600)) << "a box while typing";
  Click(dialog, IDOK);
  ASSERT_NO_FATAL_FAILURE(AnswerNumberBox());
  EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog closed over an invalid field";
  // The field is selected once the box has returned, after the box has gone.
  EXPECT_TRUE(WaitFor([&] {
    return SendDlgItemMessageA(page, 1127, EM_GETSEL, 0, 0) == MAKELRESULT(0, 1);
  }, 5000)) << "not selected";
  Click(dialog, IDCANCEL);
  ASSERT_TRUE(WaitClosed(dialog));
}

TEST_F(ImageDialogsE2E, AdjustColorsKeepsTheOriginalUnderTheUndoLimitAndOnBlackAndWhite) {
  // 6,000 x 4,000 x 3 = 72,000,000 bytes a state: the lowest undo limit the
  // options take, 100 MB, holds one state and not two, so the first preview
  // drops the original from the history and only the dialog's copy is left.
  Start("iUndoBufMB=100");
  const std::string big = root_ + "\\big.png", again = root_ + "\\again.png",
                    bits = root_ + "\\bits.png";
  ASSERT_TRUE(Oracle("gradient " + Host(big) + " 6000 4000"));
  ASSERT_TRUE(Oracle("gradient " + Host(again) + " 6000 4000"));
  ASSERT_TRUE(Oracle("bilevel " + Host(bits) + " 480 560"));
  Open(big);
  std::vector<uint8_t> original = CopyImage();
  ASSERT_GT(original.size(), 72000000u);
  const POINT probe = ViewProbe();
  const uint32_t shown = ScreenPixel(probe);
  // Brightness 40, then -30 once the first preview shows.
  auto previewTwice = [&](HWND page) {
    Type(page, 1120, "40");
    ASSERT_TRUE(WaitFor([&] { return ScreenPixel(probe) != shown; }, 30000)) << "no preview";
    const uint32_t first = ScreenPixel(probe);
    Type(page, 1120, "-30");
    ASSERT_TRUE(WaitFor([&] { uint32_t p = ScreenPixel(probe); return p != first && p != shown; }, 30000))
        << "no second preview";
  };

  // Cancel: the original's bytes, from the copy.
  MenuCommand(kMenuImage, kCmdAdjustColors);
  HWND dialog = WaitDialog("Brightness and Contrast");
  ASSERT_NO_FATAL_FAILURE(previewTwice(Page(dialog)));
  Click(dialog, IDCANCEL);
  ASSERT_TRUE(WaitClosed(dialog));
  EXPECT_TRUE(CopyImage() == original) << "the undo limit ate the original";

  // OK: the second preview started from the original, not from the first
  // preview. The history no longer holds the original, so a second file of
  // the same pixels gets the one adjustment to compare with: the dialog
  // opens with -30 and previews it once.
  MenuCommand(kMenuImage, kCmdAdjustColors);
  dialog = WaitDialog("Brightness and Contrast");
  ASSERT_NO_FATAL_FAILURE(previewTwice(Page(dialog)));
  Click(dialog, IDOK);
  ASSERT_TRUE(WaitClosed(dialog));
  const std::vector<uint8_t> twice = CopyImage();
  EXPECT_FALSE(twice == original);
  Open(again);
  ASSERT_TRUE(WaitFor([&] { return ScreenPixel(probe) == shown; }, 30000)) << "the second file is not shown";
  MenuCommand(kMenuImage, kCmdAdjustColors);
  dialog = WaitDialog("Brightness and Contrast");
  EXPECT_EQ(Text(Page(dialog), 1120), "-30");
  ASSERT_TRUE(WaitFor([&] { return ScreenPixel(probe) != shown; }, 30000)) << "no preview";
  Click(dialog, IDOK);
  ASSERT_TRUE(WaitClosed(dialog));
  EXPECT_TRUE(CopyImage() == twice) << "the second preview was not one adjustment of the original";

  // Black and white: nothing is adjusted, nothing is pushed, and Cancel
  // leaves the user's state (not the one below it).
  Open(bits);
  original = CopyImage();
  const uint32_t bitsShown = ScreenPixel(probe);
  MenuCommand(kMenuImage, kCmdAdjustColors);
  dialog = WaitDialog("Brightness and Contrast");
  Type(Page(dialog), 1120, "50");
  EXPECT_TRUE(StaysFor(probe, bitsShown, 700));
  Click(dialog, IDCANCEL);
  ASSERT_TRUE(WaitClosed(dialog));
  EXPECT_TRUE(CopyImage() == original) << "Cancel stepped back over the user's state";
}

TEST_F(ImageDialogsE2E, ReplaceColorsWithPairsPickedFromTheScreen) {
  const CColorWindow helper(RGB(200, 30, 40), RECT{1700, 80, 1820, 200});
  Start();
  const std::string blocks = root_ + "\\blocks.png";
  ASSERT_TRUE(Oracle("blocks " + Host(blocks)));
  Open(blocks);
  Command(kCmdReplaceColors);
  HWND dialog = WaitDialog("Replace Colors");
  HWND page = Page(dialog);
  HWND list = GetDlgItem(page, 1171);

  // A new pair: its old colour dragged from the swatch onto the helper or
  // typed, the new one typed; the old one also goes to the colour picker's
  // custom colours when asked.
  auto addPair = [&](const char* const* oldRgb, bool except, const char* const* newRgb, bool custom) {
    Click(page, 1000);
    HWND edit = WaitDialog("Edit Color");
    ASSERT_NE(edit, nullptr);
    if (!oldRgb) {
      const POINT to = helper.Center();
      ASSERT_TRUE(RunXdotoolFocused(edit, "mousemove " + CentreText(ScreenRect(GetDlgItem(edit, 1094))) +
                                              " mousedown 1 mousemove 1500 300 mousemove " +
                                              std::to_string(to.x) + " " + std::to_string(to.y) +
                                              " mouseup 1"));
      EXPECT_TRUE(WaitFor([&] {
        return Text(edit, 1151) == "200" && Text(edit, 1150) == "30" && Text(edit, 1149) == "40";
      }, 5000)) << Text(edit, 1151) << "/" << Text(edit, 1150) << "/" << Text(edit, 1149);
    }
    const int oldIds[3] = {1151, 1150, 1149}, newIds[3] = {1156, 1155, 1154};
    for (int i = 0; i < 3 && oldRgb; ++i) Type(edit, oldIds[i], oldRgb[i]);
    if (except) Click(edit, 1198);
    for (int i = 0; i < 3; ++i) Type(edit, newIds[i], newRgb[i]);
    EXPECT_TRUE(WaitFor([&] { return Text(edit, 1154) == newRgb[2]; }, 5000));
    if (custom) {
      Click(edit, 1026);
      HWND picker = WaitDialog("Color");
      ASSERT_NE(picker, nullptr);
      Click(picker, 712);  // "Add to Custom Colors"
      Click(picker, IDOK);
      ASSERT_TRUE(WaitClosed(picker));
    }
    Click(edit, IDOK);
    ASSERT_TRUE(WaitClosed(edit));
  };
  auto count = [&] { return int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); };
  const char* const green[3] = {"0", "255", "0"};
  const char* const dark[3] = {"20", "20", "20"};
  const char* const yellow[3] = {"250", "250", "0"};
  addPair(nullptr, false, green, false);
  addPair(nullptr, true, dark, false);
  addPair(dark, false, yellow, true);
  ASSERT_TRUE(WaitFor([&] { return count() == 3; }, 5000));
  // The list paints each pair's colours; the second carries the red cross.
  EXPECT_TRUE(ShowsPixel([&] { return ListPixel(list, 0, 0, 8); }, 0xC81E28u));
  EXPECT_TRUE(ShowsPixel([&] { return ListPixel(list, 0, 1, 8); }, 0x00FF00u));
  EXPECT_TRUE(ShowsPixel([&] { return ListPixel(list, 1, 0, 8); }, 0xC81E28u));
  EXPECT_TRUE(ShowsPixel([&] { return ListPixel(list, 1, 0, -1); }, 0xFF0000u)) << "no red cross";
  EXPECT_TRUE(ShowsPixel([&] { return ListPixel(list, 2, 1, 8); }, 0xFAFA00u));

  // Deleting the first of three keeps the second and the third, in order.
  ClickRow(list, 0);
  Click(page, 1012);
  ASSERT_TRUE(WaitFor([&] { return count() == 2; }, 5000));
  EXPECT_TRUE(ShowsPixel([&] { return ListPixel(list, 0, 0, -1); }, 0xFF0000u));
  EXPECT_TRUE(ShowsPixel([&] { return ListPixel(list, 1, 1, 8); }, 0xFAFA00u));

  // Up to sixteen pairs (each Add starts from its slot's last pair, OK
  // keeps it); a seventeenth Add opens nothing.
  for (int n = 3; n <= 16; ++n) {
    Click(page, 1000);
    HWND edit = WaitDialog("Edit Color");
    ASSERT_NE(edit, nullptr);
    Click(edit, IDOK);
    ASSERT_TRUE(WaitClosed(edit));
    ASSERT_TRUE(WaitFor([&] { return count() == n; }, 5000)) << n;
  }
  Click(page, 1000);
  EXPECT_FALSE(WaitFor([&] { return Dialog("Edit Color") != nullptr; }, 700)) << "a 17th pair";
  EXPECT_EQ(count(), 16);

  // OK: every pixel goes through the pairs in order, as PIL recolours it.
  Click(dialog, IDOK);
  ASSERT_TRUE(WaitClosed(dialog));
  ASSERT_FALSE(CopyImage().empty());
  std::string pairs = " 200_30_40_1_20_20_20 20_20_20_0_250_250_0 20_20_20_0_250_250_0";
  for (int i = 3; i < 16; ++i) pairs += " 0_0_0_0_0_0_0";
  EXPECT_TRUE(Oracle("recolour " + Host(blocks) + " " + Host(root_ + "\\clipboard.dib") + pairs));

  // Cancel after edits leaves the pairs as they were.
  Command(kCmdReplaceColors);
  dialog = WaitDialog("Replace Colors");
  page = Page(dialog);
  list = GetDlgItem(page, 1171);
  ClickRow(list, 0);
  Click(page, 1012);
  ASSERT_TRUE(WaitFor([&] { return count() == 15; }, 5000));
  Click(dialog, IDCANCEL);
  ASSERT_TRUE(WaitClosed(dialog));
  Command(kCmdReplaceColors);
  dialog = WaitDialog("Replace Colors");
  page = Page(dialog);
  list = GetDlgItem(page, 1171);
  EXPECT_EQ(count(), 16);
  EXPECT_TRUE(ShowsPixel([&] { return ListPixel(list, 0, 0, -1); }, 0xFF0000u));

  // Edit on the pair with the flag: its swatch and the picker show the
  // colour itself; the picker's custom colours outlived the box that set them.
  ClickRow(list, 0);
  Click(page, 1013);
  HWND edit = WaitDialog("Edit Color");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(SendDlgItemMessageA(edit, 1198, BM_GETCHECK, 0, 0), BST_CHECKED);
  const RECT swatch = ScreenRect(GetDlgItem(edit, 1094));
  EXPECT_TRUE(ShowsPixel([&] { return ScreenPixel(POINT{(swatch.left + swatch.right) / 2, swatch.top + 6}); },
                         0xC81E28u));
  Click(edit, 1026);
  HWND picker = WaitDialog("Color");
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(Text(picker, 706), "200");
  const RECT custom = ScreenRect(GetDlgItem(picker, 721));
  EXPECT_TRUE(ShowsPixel([&] {
    return ScreenPixel(POINT{custom.left + (custom.right - custom.left) / 16,
                             custom.top + (custom.bottom - custom.top) / 4});
  }, 0x141414u)) << "the custom colour was lost";
  Click(picker, IDCANCEL);
  ASSERT_TRUE(WaitClosed(picker));
  Click(edit, IDCANCEL);
  ASSERT_TRUE(WaitClosed(edit));
  Click(dialog, IDCANCEL);
  ASSERT_TRUE(WaitClosed(dialog));
}

// Width and height of a copied DIB.
POINT DibSize(const std::vector<uint8_t>& dib) {
  BITMAPINFOHEADER header = {};
  if (dib.size() >= sizeof(header)) memcpy(&header, dib.data(), sizeof(header));
  return POINT{header.biWidth, header.biHeight < 0 ? -header.biHeight : header.biHeight};
}

TEST_F(ImageDialogsE2E, ResizeByPercentAndUnitsThenRotateByAnAngle) {
  Start("iUnits=0");
  const std::string photo = root_ + "\\photo.png", saved = root_ + "\\half.png";
  ASSERT_TRUE(Oracle("gradient " + Host(photo) + " 800 600"));
  Open(photo);

  // Half the size in percent with the aspect kept: 400 x 300 in the saved file.
  Command(kCmdResize);
  HWND dialog = WaitDialog("Resize Image");
  HWND page = Page(dialog);
  EXPECT_EQ(Text(page, 1138), "100");
  EXPECT_EQ(Text(page, 1135), "96");
  Click(page, 1033);
  Type(page, 1138, "50");
  EXPECT_TRUE(WaitFor([&] { return Text(page, 1137) == "50"; }, 5000)) << Text(page, 1137);
  Click(dialog, IDOK);
  ASSERT_TRUE(WaitClosed(dialog));
  Keys("ctrl+s");
  HWND save = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (save = FindBox(app_.dwProcessId)) && GetDlgItem(save, 1148); }, 10000));
  SetDlgItemTextA(save, 1148, saved.c_str());
  ASSERT_TRUE(PressKeys(save, "Return"));
  ASSERT_TRUE(WaitFor([&] { return FileExists(saved) && !IsWindow(save); }, 10000)) << "nothing saved";
  EXPECT_TRUE(Oracle("size " + Host(saved) + " 400 300"));

  // Percent, then centimetres, then pixels: the same 400 pixels throughout.
  Command(kCmdResize);
  dialog = WaitDialog("Resize Image");
  page = Page(dialog);
  // The unit list after the width field, chosen with the keyboard.
  ASSERT_TRUE(RunXdotoolFocused(dialog, "mousemove " + CentreText(ScreenRect(GetDlgItem(page, 1138))) +
                                             " click 1 key Tab Up"));
  EXPECT_TRUE(WaitFor([&] { return Text(page, 1138) == "10.583"; }, 5000)) << Text(page, 1138);
  ASSERT_TRUE(PressKeys(dialog, "Up"));
  EXPECT_TRUE(WaitFor([&] { return Text(page, 1138) == "400"; }, 5000)) << Text(page, 1138);
  EXPECT_EQ(Text(page, 1137), "300");
  Click(dialog, IDCANCEL);
  ASSERT_TRUE(WaitClosed(dialog));

  // Rotate with an empty angle acts as Cancel: no state is added.
  const std::vector<uint8_t> half = CopyImage();
  MenuCommand(kMenuImage, kCmdRotate);
  dialog = WaitDialog("Rotate Image");
  EXPECT_EQ(Text(dialog, 1115), "0");
  Type(dialog, 1115, "");
  Click(dialog, IDOK);
  ASSERT_TRUE(WaitClosed(dialog));
  EXPECT_TRUE(CopyImage() == half);
  Keys("ctrl+z");
  EXPECT_EQ(DibSize(CopyImage()).x, 800) << "the state below the resize is not the original";
  Keys("ctrl+y");

  // Text that is no number: the box, and the dialog stays.
  Command(kCmdRotate);
  dialog = WaitDialog("Rotate Image");
  Type(dialog, 1115, "abc");
  Click(dialog, IDOK);
  ASSERT_NO_FATAL_FAILURE(AnswerNumberBox());
  EXPECT_TRUE(IsWindowVisible(dialog));

  // 45 degrees: the image becomes the turned rectangle's bounding box, and
  // the next opening shows the angle again.
  Type(dialog, 1115, "45");
  Click(dialog, IDOK);
  ASSERT_TRUE(WaitClosed(dialog));
  const POINT turned = DibSize(CopyImage());
  const double side = (400 + 300) * std::sqrt(0.5);
  EXPECT_NEAR(turned.x, side, 1.5);
  EXPECT_NEAR(turned.y, side, 1.5);
  Command(kCmdRotate);
  dialog = WaitDialog("Rotate Image");
  EXPECT_EQ(Text(dialog, 1115), "45");
  Click(dialog, IDCANCEL);
  ASSERT_TRUE(WaitClosed(dialog));
}

}  // namespace
