// The user interface's costs beside the system's own controls, in one
// process under Wine, each side and its floor taken in turn; a ratio is the
// median of the turns' own ratios, with their spread in brackets, so that
// the machine's load weighs on both alike:
//   repaint  25 image buttons repainted 1,000 times, against a toolbar
//            (ToolbarWindow32) with the same buttons and images;
//   popup    a 25-entry popup opened, painted and closed, at its first
//            opening (its entries made) and again (its entries kept),
//            against TrackPopupMenuEx of an equal menu ended by EndMenu;
//            beside them the floor of the window traffic alone: 25 plain
//            child windows made at their places in a kept popup, shown,
//            painted and hidden (first), and the same kept (again);
//   icons    100 images with their disabled looks made (as their first drawings make them).
// Usage: bench_ui_win [rounds] (default 5); with BW_BENCH_DETAIL set, the
// popup's open, paint and close times of each opening are printed too.
// With BW_BENCH_REQUESTS set, each popup kind runs once between atoms named
// "BWMARK ..." for a count of the requests it makes of the Wine server
// (bench-ui.sh --requests): a measure the machine's load does not change.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/app/app_win.h"
#include "framework/screen/dpi_api_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/draw/icon_list_win.h"
#include "framework/ui/menu_item_win.h"
#include "framework/ui/ui_item_win.h"

namespace {

const int kButtons = 25;
const int kRepaints = 1000;
const int kPopupEntries = 25;
const int kIcons = 100;
const uint16_t kFirstButton = 1000;
const uint16_t kPopupMenu = 2000;
const uint16_t kOtherMenu = 1999;  // no entries: opening it lets the kept ones go
const uint16_t kFirstEntry = 2001;
const uint16_t kImages[] = {50000, 50001, 50002, 50003, 50004, 50005, 50006, 50007, 50008};

TextRecord gTexts[] = {{100, {"Entry", nullptr, "An entry"}}, {kTextTableEnd, {}}};
uint16_t gEntries[kPopupEntries + 1];
uint16_t gNoEntries[] = {kListEnd};

double Now() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return double(counter.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Each turn's a over its b.
std::vector<double> Ratios(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> r;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(a[i] / b[i]);
  return r;
}

// "median x [least-most x]" of the turns' ratios.
std::string RatioText(const std::vector<double>& a, const std::vector<double>& b) {
  const std::vector<double> r = Ratios(a, b);
  char text[64];
  snprintf(text, sizeof(text), "%.2fx [%.2f-%.2fx]", Median(r), *std::min_element(r.begin(), r.end()),
           *std::max_element(r.begin(), r.end()));
  return text;
}

void Drain() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) gApp.DispatchAppMessage(&message);
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
    EndMenu();  // the system menu is on the screen: close it at once
    return 0;
  }
  return AppWindowDefProc(window, message, wParam, lParam);
}

HWND MakeFrame(int y) {
  int index = gApp.AddWindow(uint16_t(1 + y), FrameProc, 0xFFFF, 0);
  HWND frame = gApp.GetWindowAt(index)->hwnd;
  SetWindowPos(frame, HWND_TOP, 20, y, 900, 80, SWP_SHOWWINDOW);
  return frame;
}

double RepaintOurs(HWND frame) {
  std::vector<CUIItem*> items;
  int x = 0;
  for (int i = 0; i < kButtons; ++i) {
    CUIItem* item = CreateUIItem(kItemButton, nullptr);
    item->Create(uint16_t(kFirstButton + i), frame, frame, nullptr);
    item->SetPosition(x, 2, -1, -1);
    x += item->width + 2;
    items.push_back(item);
  }
  Drain();
  double start = Now();
  for (int i = 0; i < kRepaints; ++i)
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  double elapsed = Now() - start;
  for (CUIItem* item : items) {
    item->Destroy();
    delete item;
  }
  return elapsed;
}

double RepaintToolbar(HWND frame) {
  HWND toolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT |
                                 CCS_NORESIZE | CCS_NODIVIDER, 0, 0, 900, 40, frame, nullptr,
                                 gApp.m_hInstance, nullptr);
  SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, kButtons, 0);
  for (int i = 0; i < kButtons; ++i) {
    HICON icon = static_cast<HICON>(LoadImageA(gApp.m_hInstance,
                                               MAKEINTRESOURCEA(kImages[i % 9]), IMAGE_ICON, 16,
                                               16, 0));
    ImageList_AddIcon(images, icon);
    DestroyIcon(icon);
  }
  SendMessageA(toolbar, TB_SETIMAGELIST, 0, LPARAM(images));
  std::vector<TBBUTTON> buttons(kButtons);
  for (int i = 0; i < kButtons; ++i) {
    buttons[size_t(i)] = {};
    buttons[size_t(i)].iBitmap = i;
    buttons[size_t(i)].idCommand = kFirstButton + i;
    buttons[size_t(i)].fsState = TBSTATE_ENABLED;
    buttons[size_t(i)].fsStyle = BTNS_BUTTON;
  }
  SendMessageA(toolbar, TB_ADDBUTTONSA, kButtons, LPARAM(buttons.data()));
  Drain();
  double start = Now();
  for (int i = 0; i < kRepaints; ++i)
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  double elapsed = Now() - start;
  DestroyWindow(toolbar);
  ImageList_Destroy(images);
  return elapsed;
}

// Lets the popup's kept entries go (outside any time): the next opening
// is a first one.
void ForgetEntries(HWND frame) {
  POINT at = {60, 60};
  gApp.TrackMenu(kOtherMenu, &at, frame);
  gApp.CancelMenus(nullptr);
  Drain();
}

double PopupOurs(HWND frame, bool first) {
  if (first) ForgetEntries(frame);
  POINT at = {60, 60};
  double start = Now();
  CMenu* menu = gApp.TrackMenu(kPopupMenu, &at, frame);
  double opened = Now();
  UpdateWindow(menu->PopupWindow());
  for (int i = 0; i < menu->GetEntryCount(); ++i) UpdateWindow(menu->GetEntry(i)->hwnd);
  double painted = Now();
  gApp.CancelMenus(nullptr);
  double closed = Now();
  if (getenv("BW_BENCH_DETAIL"))
    printf("  %s open %.1f paint %.1f close %.1f\n", first ? "first " : "second", opened - start,
           painted - opened, closed - painted);
  return closed - start;
}

LRESULT CALLBACK PlainPaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The window traffic alone, as the popup has it: a kept popup window with
// 25 plain child windows made shown at their places (first) or kept
// (again), the popup shown, everything painted, the popup hidden.
class CBareFloor {
 public:
  explicit CBareFloor(HWND owner) {
    WNDCLASSA plain = {};
    plain.lpfnWndProc = PlainPaintProc;
    plain.hInstance = gApp.m_hInstance;
    plain.lpszClassName = "BenchPlain";
    RegisterClassA(&plain);
    popup_ = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "BenchPlain", "",
                             WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, owner,
                             nullptr, gApp.m_hInstance, nullptr);
  }
  ~CBareFloor() { DestroyWindow(popup_); }
  CBareFloor(const CBareFloor&) = delete;
  CBareFloor& operator=(const CBareFloor&) = delete;

  void Forget() {
    for (HWND child : children_) DestroyWindow(child);
    children_.clear();
    Drain();
  }

  // `make`: the children are made (after Forget) rather than kept.
  double Open(bool make) {
    const int width = 120, height = 22;
    double start = Now();
    for (int i = 0; make && i < kPopupEntries; ++i)
      children_.push_back(CreateWindowExA(0, "BenchPlain", "",
                                          WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE, 3,
                                          3 + i * height, width, height, popup_, nullptr,
                                          gApp.m_hInstance, nullptr));
    SetWindowPos(popup_, HWND_TOPMOST, 60, 60, width + 6, kPopupEntries * height + 6,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    UpdateWindow(popup_);
    for (HWND child : children_) UpdateWindow(child);
    ShowWindow(popup_, SW_HIDE);
    return Now() - start;
  }

 private:
  HWND popup_ = nullptr;
  std::vector<HWND> children_;
};

double PopupSystem(HWND frame, HMENU menu) {
  SetForegroundWindow(frame);
  double start = Now();
  TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_NONOTIFY, 60, 60, frame, nullptr);
  return Now() - start;
}

double MakeIcons() {
  double start = Now();
  // Both looks, as the first drawings of an enabled and a disabled item make them.
  for (int i = 0; i < kIcons; ++i) {
    AddIcon(uint16_t(30000 + i), kImages[i % 9], 0, 16);
    LoadIconLooks(uint16_t(30000 + i));
  }
  return Now() - start;
}

// Each popup kind once, after a warm-up, and the 100 images, between atoms
// that the server's request log shows.
void CountedOpenings(HWND frame, HMENU systemMenu, CBareFloor* bare) {
  for (bool first : {true, false}) {
    PopupOurs(frame, first);
    if (first) bare->Forget();
    bare->Open(first);
  }
  PopupSystem(frame, systemMenu);
  Drain();
  const struct {
    const char* mark;
    std::function<void()> prepare;
    std::function<void()> run;
  } kinds[] = {
      {"BWMARK ours first", [&] { ForgetEntries(frame); }, [&] { PopupOurs(frame, false); }},
      {"BWMARK ours second", [] {}, [&] { PopupOurs(frame, false); }},
      {"BWMARK bare first", [&] { bare->Forget(); }, [&] { bare->Open(true); }},
      {"BWMARK bare second", [] {}, [&] { bare->Open(false); }},
      {"BWMARK system", [] {}, [&] { PopupSystem(frame, systemMenu); }},
      {"BWMARK icons", [] { FreeIcons(); }, [] { MakeIcons(); }},
  };
  for (const auto& kind : kinds) {
    kind.prepare();
    Drain();
    GlobalAddAtomA(kind.mark);
    kind.run();
    GlobalAddAtomA("BWMARK end");
    Drain();
  }
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? atoi(argv[1]) : 5;
  if (rounds < 1) rounds = 1;
  gApp.m_hInstance = GetModuleHandleA(nullptr);
  gApp.m_dwProcessId = GetCurrentProcessId();
  gApp.m_dwUiThreadId = GetCurrentThreadId();
  gStringTable.SetLanguageTable(0, gTexts);
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  LoadDpiApi();
  InitDialogFont();
  LoadThemeColors();
  RegisterUIItemClass(gApp.m_hInstance);

  std::vector<double> iconRuns;
  for (int r = 0; r < rounds; ++r) {
    FreeIcons();
    iconRuns.push_back(MakeIcons());
  }
  FreeIcons();
  for (int i = 0; i < 9; ++i) AddIcon(kImages[i], kImages[i], 0, 16);
  for (int i = 0; i < kButtons; ++i)
    gApp.AddCommand(uint16_t(kFirstButton + i), kItemButton, kCommandImage, kImages[i % 9], 100,
                    nullptr);
  HMENU systemMenu = CreatePopupMenu();
  for (int i = 0; i < kPopupEntries; ++i) {
    gEntries[i] = uint16_t(kFirstEntry + i);
    gApp.AddCommand(gEntries[i], kItemButton, 0, 0xFFFF, 100, nullptr);
    AppendMenuA(systemMenu, MF_STRING, kFirstEntry + i, "Entry");
  }
  gEntries[kPopupEntries] = kListEnd;
  gApp.AddCommand(kPopupMenu, kItemMenu, 0, 0, 100, gEntries);

  gApp.AddCommand(kOtherMenu, kItemMenu, 0, 0, 100, gNoEntries);

  HWND frame = MakeFrame(100);
  CBareFloor bare(frame);
  if (getenv("BW_BENCH_REQUESTS")) {
    CountedOpenings(frame, systemMenu, &bare);
    DestroyMenu(systemMenu);
    gApp.DestroyAll();
    return 0;
  }
  std::vector<double> ours, toolbar, first, again, systemPopup, bareFirst, bareAgain;
  for (int r = 0; r < rounds; ++r) {
    ours.push_back(RepaintOurs(frame));
    toolbar.push_back(RepaintToolbar(frame));
    // The popup kinds in turn, so that the machine's load weighs on all
    // of them alike.
    for (int i = 0; i < 10; ++i) {
      first.push_back(PopupOurs(frame, true));
      again.push_back(PopupOurs(frame, false));
      systemPopup.push_back(PopupSystem(frame, systemMenu));
      bare.Forget();
      bareFirst.push_back(bare.Open(true));
      bareAgain.push_back(bare.Open(false));
      Drain();
    }
  }
  DestroyMenu(systemMenu);
  const double o = Median(ours), t = Median(toolbar);
  const double perItem = o / (double(kRepaints) * kButtons);
  printf("rounds: %d (medians; ratios: the median of the turns' own, their spread in brackets)\n",
         rounds);
  printf("repaint 25 buttons x 1000: ours %8.1f ms, toolbar %8.1f ms: %s (target <= 3x), "
         "%.4f ms per item (target < 1 ms)\n", o, t, RatioText(ours, toolbar).c_str(), perItem);
  printf("25-entry popup open+paint+close; TrackPopupMenuEx+EndMenu %.2f ms\n", Median(systemPopup));
  const struct {
    const char* what;
    const std::vector<double>& times;
    const std::vector<double>& bareTimes;
    const char* target;
  } openings[] = {{"first opening ", first, bareFirst, "2x"},
                  {"second opening", again, bareAgain, "1.2x"}};
  for (const auto& o : openings)
    printf("  %s %6.2f ms: %s (target <= %s); window traffic alone %6.2f ms: %s\n", o.what,
           Median(o.times), RatioText(o.times, systemPopup).c_str(), o.target, Median(o.bareTimes),
           RatioText(o.bareTimes, systemPopup).c_str());
  printf("100 images with disabled looks: %.1f ms (target < 50 ms)\n", Median(iconRuns));
  gApp.DestroyAll();
  return 0;
}
