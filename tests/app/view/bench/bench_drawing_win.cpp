// Moves of the line tool's stroke per second, against a GDI floor doing the
// least any such tool must: put the last line's rectangle back from a copy
// (BitBlt), draw the new line (LineTo) into a DIB section, show the changed
// rectangle (StretchDIBits) and look into its queue for the next moves as
// often as the tool does. 24-bit images of 6000 x 4000 and
// 600 x 400 at 100 %, lines of 10 and 2000 pixels with a pen of 3. Medians
// of rounds; the tool and the floor take turns, and the ratio is the median
// of each round's tool time per move over the floor's, so that the
// machine's load weighs on both alike. Beside them, how many of a stroke's
// moves told the Info Bar their position (median): moves that come faster
// than the tool looks into its queue are not each told.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/document/history.h"
#include "app/records/program_records.h"
#include "app/records/settings_store.h"
#include "app/view/drawing_tools_win.h"
#include "app/view/image_view_record_win.h"
#include "app/view/image_view_win.h"
#include "tests/app/view/bench/view_bench_win.h"

namespace {

using view_bench::Finish;
using view_bench::Median;
using view_bench::Noise;
using view_bench::Now;

constexpr int kMoves = 200;
constexpr int kPen = 3;

// The end of move i: the line from the anchor is length long and leans a
// little more on every move, so that each move draws a new line.
POINT EndOf(POINT anchor, int length, int i) { return POINT{anchor.x + length, anchor.y + 5 + i % 40}; }

// One stroke of kMoves moves through the draw window; milliseconds per move.
// The times the Info Bar's position was told meanwhile go into told.
double TimeTool(HWND draw, POINT anchor, int length, std::vector<double>* told) {
  SendMessageA(draw, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(anchor.x, anchor.y));
  const long toldBefore = view_bench::gMovesTold;
  const double start = Now();
  for (int i = 0; i < kMoves; ++i) {
    const POINT e = EndOf(anchor, length, i);
    SendMessageA(draw, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(e.x, e.y));
  }
  Finish(draw);
  const double perMove = (Now() - start) / kMoves;
  if (told) told->push_back(double(view_bench::gMovesTold - toldBefore));
  SendMessageA(draw, WM_LBUTTONUP, 0, MAKELPARAM(anchor.x, anchor.y));
  // The stroke is a state of its own: take it back for the next round.
  UndoImage();
  return perMove;
}

// The floor: a DIB section of the image and its copy, the window that
// shows it at 100 % with the same placement as the view (over the view,
// so shown only while the floor is timed).
struct Floor {
  HWND window = nullptr;
  HDC image = nullptr, backup = nullptr;
  HBITMAP imageBitmap = nullptr, backupBitmap = nullptr;
  void* bits = nullptr;
  BITMAPINFO info = {};
};

HBITMAP NewSection(HDC dc, int w, int h, void** bits, BITMAPINFO* info) {
  info->bmiHeader.biSize = sizeof(info->bmiHeader);
  info->bmiHeader.biWidth = w;
  info->bmiHeader.biHeight = h;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = 24;
  HBITMAP bitmap = CreateDIBSection(dc, info, DIB_RGB_COLORS, bits, nullptr, 0);
  SelectObject(dc, bitmap);
  return bitmap;
}

Floor MakeFloor(HWND view, const CImage& source) {
  Floor f;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "BenchDrawingFloor";
  RegisterClassA(&wc);
  RECT client;
  GetClientRect(view, &client);
  POINT at{0, 0};
  ClientToScreen(view, &at);
  f.window = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP, at.x, at.y,
                             client.right, client.bottom, nullptr, nullptr, wc.hInstance, nullptr);
  f.image = CreateCompatibleDC(nullptr);
  f.backup = CreateCompatibleDC(nullptr);
  const int w = source.GetWidth(), h = source.GetHeight();
  void* backupBits = nullptr;
  f.imageBitmap = NewSection(f.image, w, h, &f.bits, &f.info);
  BITMAPINFO ignored = {};
  f.backupBitmap = NewSection(f.backup, w, h, &backupBits, &ignored);
  memcpy(f.bits, source.GetBits(0), size_t(source.GetRowBytes()) * h);
  memcpy(backupBits, source.GetBits(0), size_t(source.GetRowBytes()) * h);
  SelectObject(f.image, CreatePen(PS_SOLID, kPen, RGB(255, 0, 0)));
  return f;
}

void FreeFloor(Floor* f) {
  DeleteObject(SelectObject(f->image, GetStockObject(BLACK_PEN)));
  DeleteDC(f->image);
  DeleteDC(f->backup);
  DeleteObject(f->imageBitmap);
  DeleteObject(f->backupBitmap);
  DestroyWindow(f->window);
}

// Any tool gets its moves through its queue, a round trip to the server;
// the floor looks into its own as often as the line tool does (at most
// once a millisecond: moves that come faster are taken together), so that
// both pay the server alike.
void LookIntoQueue(HWND window) {
  static LARGE_INTEGER frequency = {};
  static LONGLONG lastLook = 0;
  if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  if (now.QuadPart - lastLook < frequency.QuadPart / 1000) return;
  lastLook = now.QuadPart;
  MSG message;
  while (PeekMessageA(&message, window, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {}
}

// The same stroke on the floor: the image point of a view point is the
// view's own (origin and placement), so both draw the same lines.
double TimeFloor(Floor* f, POINT anchor, int length) {
  const ViewFrame& v = gImageView.frame;
  auto image = [&](POINT p) {
    return POINT{p.x - v.rcDest.left + v.originX, p.y - v.rcDest.top + v.originY};
  };
  const POINT a = image(anchor);
  const int h = f->info.bmiHeader.biHeight;
  RECT last = {a.x, a.y, a.x + 1, a.y + 1};
  // What the window shows of the image.
  RECT visible = {v.originX, v.originY, v.originX + v.clientWidth, v.originY + v.clientHeight};
  const RECT whole = {0, 0, f->info.bmiHeader.biWidth, h};
  IntersectRect(&visible, &visible, &whole);
  HDC screen = GetDC(f->window);
  // As the tool's button down, before its moves.
  LookIntoQueue(f->window);
  const double start = Now();
  for (int i = 0; i < kMoves; ++i) {
    const POINT e = image(EndOf(anchor, length, i));
    BitBlt(f->image, last.left, last.top, last.right - last.left, last.bottom - last.top, f->backup,
           last.left, last.top, SRCCOPY);
    MoveToEx(f->image, a.x, a.y, nullptr);
    LineTo(f->image, e.x, e.y);
    RECT now = {std::min(a.x, e.x) - kPen, std::min(a.y, e.y) - kPen, std::max(a.x, e.x) + kPen + 1,
                std::max(a.y, e.y) + kPen + 1};
    RECT shown;
    UnionRect(&shown, &last, &now);
    IntersectRect(&shown, &shown, &visible);
    GdiFlush();
    StretchDIBits(screen, shown.left - v.originX + v.rcDest.left, shown.top - v.originY + v.rcDest.top,
                  shown.right - shown.left, shown.bottom - shown.top, shown.left, h - shown.bottom,
                  shown.right - shown.left, shown.bottom - shown.top, f->bits, &f->info, DIB_RGB_COLORS,
                  SRCCOPY);
    last = now;
    LookIntoQueue(f->window);
  }
  Finish(f->window);
  ReleaseDC(f->window, screen);
  return (Now() - start) / kMoves;
}

// Messages left by a round (the view exposed again when the floor hides)
// are handled outside any time.
void Drain() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// One floor round with its window shown over the view.
double TimeFloorShown(Floor* f, POINT anchor, int length) {
  ShowWindow(f->window, SW_SHOWNA);
  Drain();
  const double perMove = TimeFloor(f, anchor, length);
  ShowWindow(f->window, SW_HIDE);
  Drain();
  return perMove;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 9;
  ConnectDrawingTools();
  InitProgramRecords();
  gOptions.iTool = kToolLine;
  gOptions.iBrushSize = kPen;
  gOptions.cFore = 0xFFFF0000u;
  HWND main = view_bench::MakeViewHost("BenchDrawingMain", 1280, 1000);
  if (!main) return 1;
  printf("%-24s %12s %12s %7s %11s\n", "case", "tool move/s", "floor move/s", "ratio", "Info Bar");
  struct Case {
    int w, h, length;
  };
  double perMove[2][2] = {}, floorPerMove[2][2] = {};
  const Case cases[] = {{6000, 4000, 10}, {600, 400, 10}, {6000, 4000, 2000}, {600, 400, 2000}};
  for (const Case& c : cases) {
    ClearHistory();
    CImage* image = Noise(c.w, c.h);
    if (AddToHistory(image, "bench", 0) != 0) return 1;
    giZoomIndex = kZoomIndex100;
    UpdateImageView(1);
    ShowDrawWindow(true);
    HWND draw = GetDrawWindow();
    // Lines start left of the middle of what is shown, inside the image.
    const ViewFrame& v = gImageView.frame;
    const POINT anchor = {std::max<LONG>(v.rcDest.left + 40, (v.rcDest.left + v.rcDest.right) / 2 - c.length / 2),
                          (v.rcDest.top + v.rcDest.bottom) / 2 - 20};
    std::vector<double> tool, floor, ratio, told;
    Floor f = MakeFloor(GetImageViewWindow(), *image);
    TimeTool(draw, anchor, c.length, nullptr);
    TimeFloorShown(&f, anchor, c.length);
    for (int r = 0; r < rounds; ++r) {
      tool.push_back(TimeTool(draw, anchor, c.length, &told));
      floor.push_back(TimeFloorShown(&f, anchor, c.length));
      ratio.push_back(floor.back() > 0 ? tool.back() / floor.back() : 0.0);
    }
    FreeFloor(&f);
    const double t = Median(tool), b = Median(floor);
    perMove[c.length > 10][c.w < 1000] = t;
    floorPerMove[c.length > 10][c.w < 1000] = b;
    printf("%5dx%-5d line %4d px %12.0f %12.0f %7.2f %4.0f of %d\n", c.w, c.h, c.length, 1000.0 / t,
           1000.0 / b, Median(ratio), Median(told), kMoves);
  }
  // A 2000 pixel line is cut to the small image's width: the floor's own
  // ratio shows how much less there is to draw there.
  for (int l = 0; l < 2; ++l)
    printf("per move, 6000x4000 over 600x400, %4d px lines: tool %.2f, floor %.2f\n",
           l ? 2000 : 10, perMove[l][1] > 0 ? perMove[l][0] / perMove[l][1] : 0.0,
           floorPerMove[l][1] > 0 ? floorPerMove[l][0] / floorPerMove[l][1] : 0.0);
  ShowDrawWindow(false);
  DestroyImageViewWindows();
  DestroyWindow(main);
  ClearHistory();
  return 0;
}
