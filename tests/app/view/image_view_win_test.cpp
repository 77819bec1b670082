// The image view under Wine: what it shows is read from the screen and
// compared with a nearest-neighbour picture of a coordinate-coded pattern;
// drags, pans, the scroll bar and the navigator are real input from xdotool.
#include <gtest/gtest.h>
#include <windows.h>
#include <windowsx.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/document/history.h"
#include "app/records/program_records.h"
#include "app/records/settings_store.h"
#include "app/view/drawing_tools_win.h"
#include "app/view/image_view_record_win.h"
#include "app/view/image_view_win.h"
#include "framework/draw/memory_dc_win.h"
#include "tests/support/test_paths.h"
#include "tests/support/unix_command_win.h"

namespace {

constexpr uint32_t kWorkspace = 0x808080;
constexpr uint32_t kGuide = 0x0000FF;
HWND gMain = nullptr;
LPARAM gToldPosition = -1;  // the last point a mouse move told the main window

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEMOVE) gToldPosition = lParam;
  if (message == WM_SIZE && GetImageViewWindow()) {
    RECT client;
    GetClientRect(window, &client);
    LayoutImageView(client);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void Pump(int ms) {
  const DWORD end = GetTickCount() + DWORD(ms);
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(5);
  } while (int(end - GetTickCount()) > 0);
}

// Runs an xdotool chain on the display while this thread keeps pumping.
bool Xdotool(const std::string& chain) { return RunXdotool(chain, [] { Pump(10); }); }

// Pumps until `condition` holds; false when it still fails after 5 s.
template <class Condition>
bool PumpUntil(Condition condition) {
  return WaitFor(condition, 5000, [] { Pump(10); });
}

// Pumps until the view has taken in the last input of a chain: the pointer
// at `at`, no button down, no drag going on.
bool Settled(POINT at) {
  return PumpUntil([&] {
    POINT p;
    GetCursorPos(&p);
    return p.x == at.x && p.y == at.y && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000) &&
           !(GetAsyncKeyState(VK_RBUTTON) & 0x8000) && gImageView.iDragMode == kDragNone;
  });
}

std::string At(POINT screen) {
  char text[64];
  snprintf(text, sizeof(text), "mousemove %ld %ld", long(screen.x - GetSystemMetrics(SM_XVIRTUALSCREEN)),
           long(screen.y - GetSystemMetrics(SM_YVIRTUALSCREEN)));
  return text;
}

POINT ViewPoint(int x, int y) {
  POINT p{x, y};
  ClientToScreen(GetImageViewWindow(), &p);
  return p;
}

// The screen inside a client rectangle of a window, rows top-down, 0xRRGGBB.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

Shot ReadScreen(HWND window, int width, int height) {
  Shot shot;
  shot.width = width;
  shot.height = height;
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO bi = TopDown32Info(width, height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
  GdiFlush();
  shot.pixels.assign(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + size_t(width) * height);
  for (uint32_t& p : shot.pixels) p &= 0xFFFFFF;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return shot;
}

RECT Client(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return r;
}

Shot ReadView() {
  const RECT r = Client(GetImageViewWindow());
  return ReadScreen(GetImageViewWindow(), r.right, r.bottom);
}

// The view once the display has it all: what a window painted reaches the
// X server a moment later, later still on a busy machine, so the view is
// read until two reads agree.
Shot SettledView() {
  Shot shot = ReadView();
  for (int i = 0; i < 40; ++i) {
    Pump(50);
    Shot again = ReadView();
    if (again.pixels == shot.pixels) break;
    shot = std::move(again);
  }
  return shot;
}

// The coordinate code of a 24-bit pattern: red and green the low bytes of
// x and y, blue their high nibbles; never the workspace grey or guide blue.
uint32_t Code24(int x, int y) {
  return uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | uint32_t((x >> 8) & 15) << 4 |
         uint32_t((y >> 8) & 7) | 8;
}
bool Decode24(uint32_t c, int* x, int* y) {
  if (!(c & 8)) return false;
  *x = int((c >> 16) & 255) | int((c >> 4) & 15) << 8;
  *y = int((c >> 8) & 255) | int(c & 7) << 8;
  return true;
}

// Pixel values of the palette depths: distinct colours, none grey.
uint32_t PaletteColour(int index) {
  return uint32_t(index) << 16 | uint32_t((index * 97 + 13) & 255) << 8 | 0x11;
}
int PaletteIndex(int bpp, int x, int y) { return (x * 7 + y * 13) % (1 << bpp); }

CImage* MakePattern(int width, int height, int bpp) {
  CImage* image = new CImage;
  image->Create(width, height, bpp, 0);
  if (bpp < 24)
    for (int i = 0; i < (1 << bpp); ++i) {
      const uint32_t c = PaletteColour(i);
      image->SetPaletteColor(BYTE(i), BYTE(c >> 16), BYTE(c >> 8), BYTE(c));
    }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (bpp == 24) image->SetPixelColor(x, height - 1 - y, RgbQuadFromValue(Code24(x, y)));
      else image->SetPixelIndex(x, height - 1 - y, BYTE(PaletteIndex(bpp, x, y)));
    }
  image->SelectAll();
  return image;
}

uint32_t PatternColour(int bpp, int x, int y) {
  return bpp == 24 ? Code24(x, y) : PaletteColour(PaletteIndex(bpp, x, y));
}

class ImageViewTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "ViewTestMain";
    RegisterClassA(&wc);
    gMain = CreateWindowExA(0, "ViewTestMain", "view", WS_POPUP | WS_CLIPCHILDREN, 40, 40, 660, 500,
                            nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(CreateImageViewWindows(gMain));
    ShowWindow(gMain, SW_SHOW);
    RECT client;
    GetClientRect(gMain, &client);
    LayoutImageView(client);
    Pump(200);
  }
  static void TearDownTestSuite() {
    DestroyImageViewWindows();
    DestroyWindow(gMain);
    ClearHistory();
  }
  void SetUp() override {
    ClearHistory();
    SetForegroundWindow(gMain);
    Pump(50);
  }
  // Makes image the current state at the zoom, origin (0, 0).
  CImage* Show(CImage* image, int zoom) {
    EXPECT_EQ(AddToHistory(image, "pattern", 0), 0);
    giZoomIndex = zoom;
    SendMessageA(GetImageViewWindow(), kMsgViewScrollBy, 0, MAKELPARAM(-32767, -32767));
    while (SendMessageA(GetImageViewWindow(), kMsgViewScrollBy, 0, MAKELPARAM(-32767, -32767))) {}
    UpdateImageView(0);
    Pump(80);
    return image;
  }
};

int Origin(int bar) { return GetScrollPos(GetImageViewWindow(), bar); }

// Every client pixel against the picture the view must show at an integer
// zoom: the pattern's pixel under it, the workspace outside the painted
// image, the guides left out (checked on their own).
void ExpectShows(const Shot& shot, int bpp, int w, int h, int scale) {
  // The view may go one pixel past the bar's last position.
  const int ox = gImageView.frame.originX, oy = gImageView.frame.originY;
  EXPECT_LE(std::abs(ox - Origin(SB_HORZ)), 1);
  EXPECT_LE(std::abs(oy - Origin(SB_VERT)), 1);
  // Centred where the painting falls short: horizontally only from the
  // first column, vertically only down to the last row.
  auto place = [&](int client, int extent, int origin, bool vertical, int* first, int* painted) {
    const int visible = std::min(client / scale + 1, extent - origin);
    *painted = visible * scale;
    const bool end = vertical ? origin + visible == extent : origin == 0;
    *first = end && *painted < client ? (client - *painted) / 2 : 0;
  };
  int left, pw, top, ph;
  place(shot.width, w, ox, false, &left, &pw);
  place(shot.height, h, oy, true, &top, &ph);
  const GuideLines& g = gImageView.guides;
  int wrong = 0;
  for (int y = 0; y < shot.height && wrong < 5; ++y) {
    if (y == g.top || y == g.bottom) continue;
    for (int x = 0; x < shot.width && wrong < 5; ++x) {
      if (x == g.left || x == g.right) continue;
      const bool inside = x >= left && x < left + pw && y >= top && y < top + ph;
      const uint32_t want =
          inside ? PatternColour(bpp, ox + (x - left) / scale, oy + (y - top) / scale) : kWorkspace;
      if (shot.at(x, y) != want) {
        ++wrong;
        ADD_FAILURE() << "pixel " << x << "," << y << " shows " << std::hex << shot.at(x, y)
                      << " instead of " << want;
      }
    }
  }
}

TEST_F(ImageViewTest, ZoomsAndOriginsShowThePattern) {
  struct Size { int w, h; };
  for (int bpp : {24, 8, 4, 1}) {
    for (Size size : {Size{157, 93}, Size{1201, 777}}) {
      ClearHistory();
      Show(MakePattern(size.w, size.h, bpp), kZoomIndex100);
      for (int zoom = kZoomIndex100; zoom < kZoomSteps; ++zoom) {
        for (int step : {0, 1, 2}) {
          SCOPED_TRACE(testing::Message() << bpp << " bpp " << size.w << "x" << size.h << " zoom "
                                          << kZoomPercent[zoom] << " origin step " << step);
          giZoomIndex = zoom;
          UpdateImageView(0);
          // Origins: the corner, somewhere inside, and as far as the bar goes.
          const int dx = step == 0 ? -32767 : step == 1 ? size.w / 3 : 32767;
          const int dy = step == 0 ? -32767 : step == 1 ? size.h / 5 : 32767;
          SendMessageA(GetImageViewWindow(), kMsgViewScrollBy, 0, MAKELPARAM(dx, dy));
          Pump(30);
          ExpectShows(ReadView(), bpp, size.w, size.h, kZoomPercent[zoom] / 100);
          if (HasFailure()) return;
        }
      }
    }
  }
}

TEST_F(ImageViewTest, BelowFullSizeEachPixelComesFromItsFootprint) {
  const int w = 1201, h = 777;
  Show(MakePattern(w, h, 24), 0);
  for (int zoom = 0; zoom < kZoomIndex100; ++zoom) {
    giZoomIndex = zoom;
    UpdateImageView(0);
    Pump(30);
    const Shot shot = ReadView();
    const ViewFrame& f = gImageView.frame;
    const double scale = kZoomPercent[zoom] / 100.0;
    int wrong = 0, painted = 0;
    for (int y = 0; y < shot.height && wrong < 5; ++y)
      for (int x = 0; x < shot.width && wrong < 5; ++x) {
        const uint32_t c = shot.at(x, y);
        int ix = -1, iy = -1;
        if (x == gImageView.guides.left || x == gImageView.guides.right ||
            y == gImageView.guides.top || y == gImageView.guides.bottom)
          continue;
        if (x < f.rcDest.left || x >= f.rcDest.right || y < f.rcDest.top || y >= f.rcDest.bottom) {
          if (c != kWorkspace) ++wrong, ADD_FAILURE() << "zoom " << zoom << " outside " << x << "," << y;
          continue;
        }
        ++painted;
        // The footprint of a client pixel: the image columns its area covers.
        const double x0 = (x - f.rcDest.left) / scale, y0 = (y - f.rcDest.top) / scale;
        if (!Decode24(c, &ix, &iy) || ix < int(x0) - 1 || ix > int(x0 + 1 / scale) + 1 ||
            iy < int(y0) - 1 || iy > int(y0 + 1 / scale) + 1) {
          ++wrong;
          ADD_FAILURE() << "zoom " << kZoomPercent[zoom] << " pixel " << x << "," << y << " shows "
                        << ix << "," << iy << ", footprint from " << x0 << "," << y0;
        }
      }
    EXPECT_GT(painted, 0) << "zoom " << zoom;
    // Small images are centred.
    EXPECT_NEAR(f.rcDest.left, (shot.width - (f.rcDest.right - f.rcDest.left)) / 2, 1);
  }
}

TEST_F(ImageViewTest, ZoomAnchorKeepsThePixelUnderTheCursor) {
  Show(MakePattern(1201, 777, 24), kZoomIndex100);
  SendMessageA(GetImageViewWindow(), kMsgViewScrollBy, 0, MAKELPARAM(300, 200));
  UpdateImageView(0);
  Pump(30);  // the scrolled picture on the screen before the first look
  const POINT cursor = ViewPoint(211, 143);
  for (int zoom : {8, 11, 7, 6, 9}) {
    const Shot before = ReadView();
    int bx, by;
    ASSERT_TRUE(Decode24(before.at(211, 143), &bx, &by));
    SetImageViewZoomAnchor(cursor);
    giZoomIndex = zoom;
    UpdateImageView(2);
    Pump(30);
    int ax, ay;
    ASSERT_TRUE(Decode24(ReadView().at(211, 143), &ax, &ay));
    EXPECT_EQ(ax, bx) << "zoom " << kZoomPercent[zoom];
    EXPECT_EQ(ay, by) << "zoom " << kZoomPercent[zoom];
  }
  // Arrow-key scrolling: one image pixel per line, the bars follow.
  const int x = Origin(SB_HORZ), y = Origin(SB_VERT);
  SendMessageA(GetImageViewWindow(), kMsgViewHScroll, SB_LINERIGHT, 0);
  SendMessageA(GetImageViewWindow(), kMsgViewVScroll, SB_LINELEFT, 0);
  EXPECT_EQ(Origin(SB_HORZ), x + 1);
  EXPECT_EQ(Origin(SB_VERT), y - 1);
}

// Client columns and rows where the screen shows guide blue.
std::vector<int> BlueLines(const Shot& shot, bool vertical) {
  std::vector<int> lines;
  const int count = vertical ? shot.width : shot.height;
  const int length = vertical ? shot.height : shot.width;
  for (int i = 0; i < count; ++i) {
    int blue = 0;
    for (int j = 0; j < length; ++j)
      if ((vertical ? shot.at(i, j) : shot.at(j, i)) == kGuide) ++blue;
    // A dotted line: about every other pixel along the whole client.
    if (blue >= length / 3) lines.push_back(i);
  }
  return lines;
}

void ExpectGuidesAt(const std::vector<int>& columns, const std::vector<int>& rows) {
  const Shot shot = ReadView();
  EXPECT_EQ(BlueLines(shot, true), columns);
  EXPECT_EQ(BlueLines(shot, false), rows);
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::string Drag(POINT from, POINT to, const char* button = "1") {
  return At(from) + " mousedown " + button + " sleep 0.1 " + At(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}) +
         " sleep 0.1 " + At(to) + " sleep 0.2 mouseup " + button;
}

// The zoom index the fitting must pick for a selection: the largest step
// at which it fits the client (the smallest when none does).
int ExpectedFit(int cw, int ch, int sw, int sh) {
  int index = 0;
  for (int i = 0; i < kZoomSteps; ++i)
    if (int64_t(kZoomPercent[i]) * sw <= 100LL * cw && int64_t(kZoomPercent[i]) * sh <= 100LL * ch) index = i;
  return index;
}

TEST_F(ImageViewTest, DrawingANewSelection) {
  struct Case {
    int zoom;
    POINT press, release;  // client
    bool changes;
    RECT selection;        // when it changes
  };
  // Image 300 x 200 from origin 0; at 400 % client x covers column x / 4 and
  // a grid point is rounded to the nearer pixel edge.
  const std::vector<Case> cases = {
      {8, {101, 99}, {301, 261}, true, {25, 25, 74, 64}},
      {8, {301, 261}, {101, 99}, true, {25, 25, 74, 64}},   // crossed corners
      {11, {100, 100}, {110, 300}, false, {}},              // same column at 3200 %
      {11, {40, 40}, {300, 200}, true, {1, 1, 8, 5}},
  };
  for (const Case& c : cases) {
    ClearHistory();
    CImage* image = Show(MakePattern(300, 200, 24), c.zoom);
    const RECT before = image->rcSelection;
    const RECT client = Client(GetImageViewWindow());
    ASSERT_TRUE(Xdotool(Drag(ViewPoint(c.press.x, c.press.y), ViewPoint(c.release.x, c.release.y))));
    ASSERT_TRUE(Settled(ViewPoint(c.release.x, c.release.y)));
    SCOPED_TRACE(testing::Message() << "zoom " << kZoomPercent[c.zoom] << " " << c.press.x << ","
                                    << c.press.y << " to " << c.release.x << "," << c.release.y);
    if (!c.changes) {
      EXPECT_TRUE(SameRect(image->rcSelection, before)) << Text(image->rcSelection);
      EXPECT_EQ(giZoomIndex, c.zoom);
      continue;
    }
    EXPECT_TRUE(SameRect(image->rcSelection, c.selection)) << Text(image->rcSelection);
    // Zoomed to fit the new selection in the client it had (the bars stay).
    EXPECT_EQ(giZoomIndex, ExpectedFit(client.right, client.bottom, c.selection.right - c.selection.left + 1,
                                       c.selection.bottom - c.selection.top + 1));
    // The guides where the selection's edges are now shown.
    const int s = kZoomPercent[giZoomIndex] / 100;
    const int ox = Origin(SB_HORZ), oy = Origin(SB_VERT);
    ExpectGuidesAt({(c.selection.left - ox) * s - 1, (c.selection.right + 1 - ox) * s},
                   {(c.selection.top - oy) * s - 1, (c.selection.bottom + 1 - oy) * s});
  }
}

TEST_F(ImageViewTest, EdgeDragsMovesAndCancel) {
  // 3200 %: image pixel i covers client 32 i .. 32 i + 31.
  CImage* image = Show(MakePattern(300, 200, 24), 11);
  image->rcSelection = RECT{2, 2, 10, 8};
  InvalidateRect(GetImageViewWindow(), nullptr, FALSE);
  Pump(80);
  ExpectGuidesAt({63, 352}, {63, 288});
  // The left edge dragged over the right one: they swap and the drag goes
  // on with the right edge; the old left guide is gone.
  ASSERT_TRUE(Xdotool(Drag(ViewPoint(63, 150), ViewPoint(600, 150))));
  ASSERT_TRUE(Settled(ViewPoint(600, 150)));
  EXPECT_TRUE(SameRect(image->rcSelection, RECT{11, 2, 18, 8})) << Text(image->rcSelection);
  ExpectGuidesAt({351, 608}, {63, 288});
  EXPECT_EQ(giZoomIndex, 11);
  // Escape during a new selection cancels it.
  const RECT kept = image->rcSelection;
  ASSERT_TRUE(RunXdotoolFocused(gMain,
                                At(ViewPoint(100, 400)) + " mousedown 1 sleep 0.1 " +
                                    At(ViewPoint(200, 420)) + " sleep 0.1 key Escape sleep 0.1 " +
                                    At(ViewPoint(250, 430)) + " mouseup 1",
                                [] { Pump(10); }));
  ASSERT_TRUE(Settled(ViewPoint(250, 430)));
  EXPECT_TRUE(SameRect(image->rcSelection, kept)) << Text(image->rcSelection);
  EXPECT_EQ(gImageView.iDragMode, kDragNone);
  // Ctrl moves the whole selection; it stops at the last column and row.
  ClearHistory();
  image = Show(MakePattern(120, 90, 24), 8);
  image->rcSelection = RECT{10, 10, 29, 19};
  ASSERT_TRUE(RunXdotoolFocused(
      gMain, "keydown ctrl " + Drag(ViewPoint(80, 60), ViewPoint(640, 470)) + " keyup ctrl",
      [] { Pump(10); }));
  ASSERT_TRUE(Settled(ViewPoint(640, 470)));
  EXPECT_TRUE(SameRect(image->rcSelection, RECT{100, 80, 119, 89})) << Text(image->rcSelection);
}

TEST_F(ImageViewTest, ADragRestingOutsideScrollsToTheEdge) {
  CImage* image = Show(MakePattern(250, 180, 24), 8);
  const RECT client = Client(GetImageViewWindow());
  const POINT outside = ViewPoint(client.right + 30, client.bottom + 30);
  ASSERT_TRUE(Xdotool(At(ViewPoint(100, 100)) + " mousedown 1 sleep 0.1 " + At(outside)));
  // Bottom-up: the last row shows once the view has scrolled to the corner.
  EXPECT_TRUE(PumpUntil([] {
    return gImageView.frame.rcSource.right == 250 && gImageView.frame.rcSource.top == 0;
  })) << gImageView.frame.rcSource.right << " " << gImageView.frame.rcSource.top;
  ASSERT_TRUE(Xdotool("mouseup 1"));
  ASSERT_TRUE(Settled(outside));
  EXPECT_EQ(image->rcSelection.right, 249);
  EXPECT_EQ(image->rcSelection.bottom, 179);
}

TEST_F(ImageViewTest, PanAndFling) {
  Show(MakePattern(1201, 777, 24), kZoomIndex100);
  SendMessageA(GetImageViewWindow(), kMsgViewScrollBy, 0, MAKELPARAM(300, 100));
  const int x = Origin(SB_HORZ), y = Origin(SB_VERT);
  // A still right click: no pan, no fling.
  ASSERT_TRUE(Xdotool(At(ViewPoint(300, 200)) + " click 3"));
  ASSERT_TRUE(Settled(ViewPoint(300, 200)));
  EXPECT_FALSE(gImageView.bFling);
  EXPECT_EQ(Origin(SB_HORZ), x);
  // A pan that rests before letting go moves by the hand's way and no more.
  ASSERT_TRUE(Xdotool(At(ViewPoint(300, 200)) + " mousedown 3 sleep 0.1 " + At(ViewPoint(250, 180)) +
                      " sleep 0.1 " + At(ViewPoint(200, 150)) + " sleep 0.3 mouseup 3"));
  ASSERT_TRUE(Settled(ViewPoint(200, 150)));
  EXPECT_EQ(Origin(SB_HORZ), x + 100);
  EXPECT_EQ(Origin(SB_VERT), y + 50);
  // A quick one flings on after the button is up. The moves go in as input
  // stamped 8 ms apart from the press's own time (the system's clock, not
  // this process's tick count), each taken before the next (the system
  // merges moves that wait in the queue), so that their speed is the same
  // however slowly a loaded machine lets this test send them.
  DWORD stamp = 0;
  auto send = [&](DWORD button, int cx) {
    const POINT at = ViewPoint(cx, 200);
    const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = LONG(((at.x - GetSystemMetrics(SM_XVIRTUALSCREEN)) * 65535LL + (vw - 1) / 2) / (vw - 1));
    input.mi.dy = LONG(((at.y - GetSystemMetrics(SM_YVIRTUALSCREEN)) * 65535LL + (vh - 1) / 2) / (vh - 1));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK | button;
    input.mi.time = stamp ? stamp += 8 : 0;
    SendInput(1, &input, sizeof(input));
    Pump(1);
  };
  // Under load the X server can hand Wine a pointer move of its own, stamped
  // with the real time, between ours: that sample makes the hand look slow
  // (no fling, or a short one), so the quick pan is tried up to three
  // times, each from the same place.
  const int from = Origin(SB_HORZ);
  int flung = 0;
  for (int attempt = 0; attempt < 3 && flung <= 20; ++attempt) {
    SendMessageA(GetImageViewWindow(), kMsgViewScrollBy, 0,
                 MAKELPARAM(uint16_t(int16_t(from - Origin(SB_HORZ))), 0));
    stamp = 0;
    send(MOUSEEVENTF_RIGHTDOWN, 300);
    // The press's own time, or that of the move the system sends when the
    // view takes the mouse, whichever the pan took in last.
    ASSERT_TRUE(PumpUntil([] { return gImageView.bPanning != 0; }));
    Pump(1);
    stamp = gImageView.panSamples.count ? gImageView.panSamples.samples[0].tick : DWORD(GetMessageTime());
    for (int cx : {295, 285, 270, 250}) send(0, cx);
    send(MOUSEEVENTF_RIGHTUP, 245);
    const int released = Origin(SB_HORZ);
    if (!gImageView.bFling) continue;
    for (int i = 0; i < 100 && gImageView.bFling; ++i) Pump(30);
    EXPECT_FALSE(gImageView.bFling) << "the fling must come to rest";
    flung = Origin(SB_HORZ) - released;
  }
  EXPECT_GT(flung, 20) << "no fling after the quick pan";
}

TEST_F(ImageViewTest, ThumbDragOfAWideImageReachesTheEnd) {
  Show(MakePattern(70000, 10, 24), kZoomIndex100);
  const RECT client = Client(GetImageViewWindow());
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  const int bar = client.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2;
  // To the bar's far end (further away the system puts the thumb back).
  ASSERT_TRUE(Xdotool(Drag(ViewPoint(arrow + 3, bar), ViewPoint(client.right - 2, bar))));
  ASSERT_TRUE(Settled(ViewPoint(client.right - 2, bar)));
  EXPECT_EQ(gImageView.frame.rcSource.right, 70000);
  EXPECT_GT(Origin(SB_HORZ), 65535);
}

TEST_F(ImageViewTest, NavigatorFromTheCornerBox) {
  // One colour: the navigator's frame is then the only inverted pixels.
  const int w = 2400, h = 1800;
  CImage* image = new CImage;
  image->Create(w, h, 24, 0);
  image->Clear(0x30);
  image->SelectAll();
  Show(image, kZoomIndex100);
  ASSERT_TRUE(gImageView.bScrollBoth);
  const RECT client = Client(GetImageViewWindow());
  const POINT box = ViewPoint(client.right + GetSystemMetrics(SM_CXVSCROLL) / 2,
                              client.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2);
  ASSERT_TRUE(Xdotool(At(box) + " mousedown 1"));
  HWND nav = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (nav = FindWindowA(kNavigatorClass, nullptr)) && IsWindowVisible(nav); }));
  const double m = std::max(w, h) / (GetSystemMetrics(SM_CXSCREEN) / 6.0);
  const RECT navClient = Client(nav);
  EXPECT_EQ(navClient.right, int(w / m + 0.5));
  EXPECT_EQ(navClient.bottom, int(h / m + 0.5));
  // Moving inside it moves the frame, and the view's origin follows it.
  POINT to{60, 50};
  ClientToScreen(nav, &to);
  ASSERT_TRUE(Xdotool(At(POINT{to.x - 3, to.y}) + " sleep 0.1 " + At(to)));
  ASSERT_TRUE(PumpUntil([&] {
    POINT p;
    GetCursorPos(&p);
    return p.x == to.x && p.y == to.y && !GetUpdateRect(nav, nullptr, FALSE);
  }));
  const Shot shot = ReadScreen(nav, navClient.right, navClient.bottom);
  int left = shot.width, top = shot.height;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (shot.at(x, y) == 0xCFCFCF) left = std::min(left, x), top = std::min(top, y);
  ASSERT_LT(left, shot.width) << "no frame on the navigator";
  EXPECT_EQ(Origin(SB_HORZ), int(left * m + 0.99999));
  EXPECT_EQ(Origin(SB_VERT), int(top * m + 0.99999));
  ASSERT_TRUE(Xdotool("mouseup 1"));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(nav); }));
}

// A line tool's stroke as a user draws it, across the selection's edge and
// on past the image's: what each move paints equals a repaint of the whole
// view (the guide it crosses included), and where the cursor rests the
// main window has been told that point, though the moves came faster than
// it is told of each.
TEST_F(ImageViewTest, ALineStrokeShowsAsARepaintAndTellsWhereItRests) {
  ConnectDrawingTools();
  InitProgramRecords();
  gOptions.iTool = kToolLine;
  gOptions.iBrushSize = 3;
  gOptions.cFore = 0xFFFF0000u;  // red: never a colour of the pattern
  CImage* picture = Show(MakePattern(400, 300, 24), kZoomIndex100);
  picture->rcSelection = RECT{0, 0, 300, 299};
  UpdateImageView(0);
  Pump(80);
  // The pointer away from the windows: no real move may come in between.
  SetCursorPos(0, 0);
  ShowDrawWindow(true);
  Pump(50);
  HWND draw = GetDrawWindow();
  ASSERT_TRUE(draw && IsWindowVisible(draw));
  const RECT image = gImageView.frame.rcDest;
  ASSERT_EQ(400, image.right - image.left) << "the image does not show whole at 100 %";
  gToldPosition = -1;
  POINT last = {};
  SendMessageA(draw, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(image.left + 20, image.top + 20));
  for (int i = 0; i < 60; ++i) {
    last = POINT{image.left + 30 + 7 * i, image.top + 40 + i};
    SendMessageA(draw, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(last.x, last.y));
  }
  SendMessageA(draw, WM_LBUTTONUP, 0, MAKELPARAM(last.x, last.y));
  ASSERT_GT(last.x, image.right) << "the line does not cross the image's edge";
  POINT told = last;
  MapWindowPoints(draw, gMain, &told, 1);
  EXPECT_TRUE(PumpUntil([&] { return gToldPosition == MAKELPARAM(told.x, told.y); }))
      << "told " << GET_X_LPARAM(gToldPosition) << "," << GET_Y_LPARAM(gToldPosition) << " instead of "
      << told.x << "," << told.y;
  const Shot drawn = SettledView();
  RedrawWindow(GetImageViewWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const Shot repainted = SettledView();
  int differ = 0;
  for (size_t i = 0; i < drawn.pixels.size(); ++i) differ += drawn.pixels[i] != repainted.pixels[i];
  EXPECT_EQ(0, differ) << "pixels differ from a repaint";
  // The stroke is there to be compared: the pen's red by the selection's
  // edge, and the guide beside it.
  int red = 0, guide = 0;
  for (int y = image.top; y < image.bottom; ++y) {
    red += drawn.at(image.left + 299, y) == 0xFF0000;
    guide += drawn.at(image.left + 301, y) == kGuide;
  }
  EXPECT_GE(red, 3) << "no stroke by the selection's edge";
  EXPECT_GT(guide, 50) << "no guide by the selection's edge";
  ShowDrawWindow(false);
  gOptions.iTool = kToolSelect;
}

}  // namespace
