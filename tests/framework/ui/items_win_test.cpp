// UI items under the real mouse, and what they show on the screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <commctrl.h>

#include "framework/draw/draw_helpers_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/draw/grey_icon_win.h"
#include "framework/draw/icon_list_win.h"
#include "framework/ui/menu_item_win.h"
#include "framework/ui/value_items_win.h"
#include "tests/framework/ui/ui_harness_win.h"
#include "tests/support/test_paths.h"

namespace {

// Command ids of the items under test, plus icon keys. kSampleImage and kSwatchImage are
// registered through AddIcon, and kStandsFor is the command that one button runs instead of its
// own id.
enum : uint16_t {
  kA = 301, kB = 302, kDragged = 303, kBrush = 304, kColor = 305, kDynamic = 306,
  kSlider = 307, kEnabledImage = 311, kDisabledImage = 312, kHot = 313, kSplit = 314,
  kStands = 315, kStatus = 316, kSized = 317, kSwatch = 318, kSampleImage = 5000,
  kStandsFor = 3460, kSwatchImage = 6000,
};
// Entries of the split menu item, ended by kListEnd. The split test passes this array as the
// item's data.
uint16_t gSplitEntries[] = {kA, kB, kListEnd};
constexpr uint32_t kLabel = kCommandLabel;

// Returns the window's centre in screen coordinates, where the mouse is moved or clicked.
POINT Centre(HWND window) {
  RECT r = ScreenRectOf(window);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Each test builds its items on a fresh test frame. The fixture keeps every item it makes and
// destroys them all in TearDown.
class Items : public testing::Test {
 protected:
  void SetUp() override {
    // Pure red under the items gives the eyedropper, the corner blend and the icon comparisons a
    // known background colour.
    gFrameBackground = RGB(255, 0, 0);
    ClickAt(380, 250);  // the frame takes the first click
    // Mouse state is cleared, as the tests also do between clicks, so nothing from an earlier
    // press carries into this test's first one.
    gApp.m_itemMouse = {};
    Notices().clear();
  }
  void TearDown() override {
    for (CUIItem* item : items_) DestroyItem(item);
  }
  // Records the item for TearDown even when MakeItem returns null. It then pumps 20 ms so pending
  // messages are handled before the test reads the item.
  CUIItem* Add(uint16_t id, uint16_t kind, uint32_t flags, uint16_t text, int x, int y,
               void* data = nullptr, uint16_t image = 0xFFFF) {
    CUIItem* item = MakeItem(id, kind, flags, text, frame_.hwnd, x, y, data, image);
    items_.push_back(item);
    Pump(20);
    return item;
  }
  // Returns the recorded notices of one message kind, in the order they arrived.
  std::vector<Notice> Of(UINT message) {
    std::vector<Notice> found;
    for (const Notice& n : Notices())
      if (n.message == message) found.push_back(n);
    return found;
  }
  CTestFrame frame_;
  std::vector<CUIItem*> items_;
};

TEST_F(Items, HoverPressAndReleaseRunTheCommandOnce) {
  CUIItem* a = Add(kA, kItemButton, kLabel, kTestText, 10, 10);
  ASSERT_TRUE(a);
  POINT centre = Centre(a->hwnd);
  MoveMouse(centre.x, centre.y);
  EXPECT_TRUE(gApp.GetCommandFlags(kA) & kCommandHot);
  ASSERT_TRUE(frame_.window->GetStatusText(-2));
  EXPECT_STREQ("Alpha does a", frame_.window->GetStatusText(-2));
  MouseButton(0, true);
  EXPECT_TRUE(gApp.GetCommandFlags(kA) & kCommandPressed);
  MouseButton(0, false);
  std::vector<Notice> runs = Of(MSG_ITEM_NOTIFY);
  ASSERT_EQ(1u, runs.size());
  // The high word is 1 and the low word is the command id, so kA (301, or 0x12D) gives 0x1012D.
  EXPECT_EQ(WPARAM(1u << 16 | kA), runs[0].wParam);
  EXPECT_EQ(0, runs[0].lParam);
  EXPECT_FALSE(gApp.GetCommandFlags(kA) & kCommandPressed);
  // A release outside the item runs nothing; leaving clears the hot state
  // and the hover text.
  Notices().clear();
  // Reset so that this press starts fresh rather than pairing with the click before it.
  gApp.m_itemMouse = {};
  MoveMouse(centre.x, centre.y);
  MouseButton(0, true);
  // The mouse leaves the item while the button is held, so the release lands on the frame.
  MoveMouse(350, 250);
  MouseButton(0, false);
  Pump(50);
  EXPECT_TRUE(Of(MSG_ITEM_NOTIFY).empty());
  EXPECT_FALSE(gApp.GetCommandFlags(kA) & (kCommandHot | kCommandPressed));
  EXPECT_EQ(nullptr, frame_.window->GetStatusText(-2));
}

TEST_F(Items, DisablingClearsHotAndPressedAtOnce) {
  CUIItem* a = Add(kA, kItemButton, kLabel, kTestText, 10, 10);
  POINT centre = Centre(a->hwnd);
  MoveMouse(centre.x, centre.y);
  MouseButton(0, true);
  ASSERT_TRUE(gApp.GetCommandFlags(kA) & (kCommandHot | kCommandPressed));
  // Disabling in the middle of a press must drop both hot and pressed at once, before any release.
  gApp.EnableCommand(kA, false);
  EXPECT_FALSE(gApp.GetCommandFlags(kA) & (kCommandHot | kCommandPressed));
  MouseButton(0, false);
  EXPECT_NE(a->hwnd, GetCapture());  // the press let go although the command is off
  EXPECT_TRUE(Of(MSG_ITEM_NOTIFY).empty());
  gApp.EnableCommand(kA, true);
}

TEST_F(Items, AButtonCanStandForAnotherCommand) {
  // The data holds a command id as a pointer-sized integer. Running this button must notify
  // kStandsFor, not kStands.
  CUIItem* item = Add(kStands, kItemButton, kLabel, kTestText, 10, 10,
                      reinterpret_cast<void*>(uintptr_t(kStandsFor)));
  POINT centre = Centre(item->hwnd);
  ClickAt(centre.x, centre.y);
  std::vector<Notice> runs = Of(MSG_ITEM_NOTIFY);
  ASSERT_EQ(1u, runs.size());
  EXPECT_EQ(WPARAM(1u << 16 | kStandsFor), runs[0].wParam);
}

TEST_F(Items, ASplitEntryRunsOnItsMainPartAndOpensOnItsArrow) {
  CUIItem* split = Add(kSplit, kItemMenu, kLabel | kCommandSplitOrThin, kTestText, 10, 10,
                       gSplitEntries);
  ASSERT_TRUE(split);
  RECT r = ScreenRectOf(split->hwnd);
  int middle = (r.top + r.bottom) / 2;
  // Five pixels inside the left edge hits the main part: this runs kSplit and opens no popup.
  ClickAt(r.left + 5, middle);
  std::vector<Notice> runs = Of(MSG_ITEM_NOTIFY);
  ASSERT_EQ(1u, runs.size());
  EXPECT_EQ(WPARAM(1u << 16 | kSplit), runs[0].wParam);
  EXPECT_EQ(nullptr, gApp.GetOpenPopup());
  Notices().clear();
  gApp.m_itemMouse = {};
  // The arrow occupies the rightmost arrowWidth pixels, so right - arrowWidth / 2 is its middle. A
  // click there opens the item's own popup and runs nothing.
  ClickAt(r.right - split->arrowWidth / 2, middle);
  EXPECT_TRUE(Of(MSG_ITEM_NOTIFY).empty());
  EXPECT_EQ(split, static_cast<CUIItem*>(gApp.GetOpenPopup()));
  TakeScreenshot("split_open.png");
  gApp.m_itemMouse = {};
  ClickAt(r.right - split->arrowWidth / 2, middle);  // again: it closes
  EXPECT_EQ(nullptr, gApp.GetOpenPopup());
  EXPECT_TRUE(Of(MSG_ITEM_NOTIFY).empty());
}

TEST_F(Items, ADoubleClickNeedsBothPressesOnOneItem) {
  CUIItem* a = Add(kA, kItemButton, kLabel, kTestText, 10, 10);
  CUIItem* b = Add(kB, kItemButton, kLabel, kTestTextShort, 10, 60);
  POINT pa = Centre(a->hwnd);
  POINT pb = Centre(b->hwnd);
  ClickAt(pa.x, pa.y);
  // A second click inside the double-click time gives one MSG_ITEM_DBLCLK, and each click still
  // runs, so there are two notifies.
  ClickAt(pa.x, pa.y);
  std::vector<Notice> doubles = Of(MSG_ITEM_DBLCLK);
  ASSERT_EQ(1u, doubles.size());
  EXPECT_EQ(WPARAM(1u << 16 | kA), doubles[0].wParam);
  EXPECT_EQ(2u, Of(MSG_ITEM_NOTIFY).size());
  Notices().clear();
  gApp.m_itemMouse = {};
  ClickAt(pa.x, pa.y);
  // Presses on two different items make no double click, but each item still runs.
  ClickAt(pb.x, pb.y);
  EXPECT_TRUE(Of(MSG_ITEM_DBLCLK).empty());
  EXPECT_EQ(2u, Of(MSG_ITEM_NOTIFY).size());
}

TEST_F(Items, DraggingOutOfAnItemTellsTheOwnerOnce) {
  CUIItem* item = Add(kDragged, kItemButton, kLabel | kCommandDragOut, kTestText, 10, 10);
  POINT centre = Centre(item->hwnd);
  MoveMouse(centre.x, centre.y);
  MouseButton(0, true);
  // Two moves far outside the item while the button is held must produce only one drag-out notice,
  // and no run on release.
  MoveMouse(centre.x + 200, centre.y + 100);
  MoveMouse(centre.x + 220, centre.y + 120);
  MouseButton(0, false);
  std::vector<Notice> drags = Of(MSG_ITEM_DRAG_OUT);
  ASSERT_EQ(1u, drags.size());
  // This notice carries the bare id, without the high word that runs carry.
  EXPECT_EQ(WPARAM(kDragged), drags[0].wParam);
  EXPECT_TRUE(Of(MSG_ITEM_NOTIFY).empty());
}

TEST_F(Items, ValueItemsRunTheirOwnDrags) {
  RangeValue brush = {5, 1, 50};
  CUIItem* brushItem = Add(kBrush, kItemBrushSize, 0, kTestText, 10, 10, &brush);
  ASSERT_TRUE(brushItem);
  // The value item sets kCommandKeepsPress on its command by itself.
  EXPECT_TRUE(gApp.GetCommandFlags(kBrush) & kCommandKeepsPress);
  POINT centre = Centre(brushItem->hwnd);
  MoveMouse(centre.x, centre.y);
  MouseButton(0, true);
  MoveMouse(centre.x, centre.y - 14);  // five pixels a step: 14 up is 2
  MouseButton(0, false);
  // Two steps up from 5 gives 7.
  EXPECT_EQ(7, brush.value);
  std::vector<Notice> changes = Of(MSG_ITEM_NOTIFY);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(WPARAM(kBrush), changes[0].wParam);
  EXPECT_EQ(0, changes[0].lParam);

  // The eyedropper: held outside the item, it takes the screen's colour.
  Notices().clear();
  // Starts green with full alpha. After the drag it must hold the frame's red with full alpha,
  // 0xFFFF0000.
  ColorValue color = {0xFF00FF00, 1};
  CUIItem* colorItem = Add(kColor, kItemColor, 0, kTestText, 10, 60, &color);
  ASSERT_TRUE(colorItem);
  centre = Centre(colorItem->hwnd);
  MoveMouse(centre.x, centre.y);
  MouseButton(0, true);
  MoveMouse(300, 220);  // over the red frame
  MoveMouse(302, 222);
  // While the press is held outside the item, the cursor must be the eyedropper resource loaded
  // from this module.
  HCURSOR eyedropper = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kEyedropperCursor));
  ASSERT_TRUE(eyedropper);
  EXPECT_EQ(eyedropper, GetCursor());
  MouseButton(0, false);
  EXPECT_EQ(0xFFFF0000u, color.argb);
  changes = Of(MSG_ITEM_NOTIFY);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(WPARAM(kColor), changes[0].wParam);
  EXPECT_EQ(0, changes[0].lParam);

  // A slider at its minimum: a click left of the thumb keeps the value but
  // still tells the owner.
  Notices().clear();
  RangeValue slider = {0, 0, 1000};  // wider than the track
  CSlider* sliderItem = static_cast<CSlider*>(Add(kSlider, kItemSlider, 0, kTestText, 10, 110, &slider));
  ASSERT_TRUE(sliderItem);
  // Painted before thumb and partRect are read.
  UpdateWindow(sliderItem->hwnd);
  RECT thumb = sliderItem->thumb;
  // At value 0 the thumb starts no further left than the part, so the click one pixel left of it
  // still lands on the item.
  EXPECT_GE(thumb.left, sliderItem->partRect.left);
  RECT track = ScreenRectOf(sliderItem->hwnd);
  // thumb is in item coordinates, so it is offset by the window's screen origin.
  ClickAt(track.left + thumb.left - 1, track.top + (thumb.top + thumb.bottom) / 2);
  EXPECT_EQ(0, slider.value);
  changes = Of(MSG_ITEM_NOTIFY);
  ASSERT_FALSE(changes.empty());
  // This change carries lParam 1, unlike the 0 that the brush and colour changes carry.
  EXPECT_EQ(1, changes[0].lParam);
  // Dragging the thumb to the end of the track reaches the maximum.
  MoveMouse(track.left + (thumb.left + thumb.right) / 2, track.top + (thumb.top + thumb.bottom) / 2);
  MouseButton(0, true);
  // Dropping 10 pixels past the part's right end must clamp to the top of the range, 1000.
  MoveMouse(track.left + sliderItem->partRect.right + 10, track.top + thumb.top);
  MouseButton(0, false);
  EXPECT_EQ(1000, slider.value);
}

TEST_F(Items, ADynamicTextPaintsAsItStands) {
  // The text has % signs and must be shown exactly as written. It is cleared at the end for later
  // tests.
  gDynamicText = "50% %s %n";
  CUIItem* item = Add(kDynamic, kItemButton, kLabel, kTextDynamic, 10, 10);
  ASSERT_TRUE(item);
  UpdateWindow(item->hwnd);
  Pump(30);
  // The same text drawn by the system into a copy of the item's background.
  RECT text = item->textRect;
  int width = text.right - text.left;
  int height = text.bottom - text.top;
  ASSERT_GT(width, 0);
  int expectedWidth = 0, expectedHeight = 0;
  // The expected width comes from the framework's own measurement of the same text at the item's
  // DPI.
  MeasureItemText("50% %s %n", false, item->Dpi(), &expectedWidth, &expectedHeight);
  EXPECT_EQ(expectedWidth, width);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The reference is drawn into a bitmap of the text rectangle's size, filled with the frame
  // background, using the UI font and theme colour 4.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT local = {0, 0, width, height};
  FillRectColor(dc, local, gFrameBackground);
  SelectObject(dc, GetAppFont(kFontUI, item->Dpi()));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetThemeColor(4));
  DrawTextA(dc, "50% %s %n", -1, &local,
            DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
  RECT onScreen = ScreenRectOf(item->hwnd);
  OffsetRect(&text, onScreen.left, onScreen.top);
  std::vector<uint32_t> shown = ScreenPixels(text);
  BITMAPINFO info = {};
  // A negative height makes the DIB top-down, so its first row is the top row of the text.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<uint32_t> expected(size_t(width) * size_t(height));
  // The bitmap is deselected before GetDIBits reads it.
  SelectObject(dc, old);
  GetDIBits(dc, bitmap, 0, UINT(height), expected.data(), &info, DIB_RGB_COLORS);
  // The top byte is masked off so that only red, green and blue are compared.
  for (uint32_t& p : expected) p &= 0xFFFFFF;
  DeleteObject(bitmap);
  DeleteDC(dc);
  EXPECT_EQ(expected, shown);
  gDynamicText = nullptr;
}

int CountColor(const std::vector<uint32_t>& pixels, COLORREF color) {
  // Pixels are 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so the bytes are reordered: RGB(255, 0,
  // 0) becomes 0xFF0000.
  uint32_t wanted = uint32_t(GetRValue(color)) << 16 | GetGValue(color) << 8 | GetBValue(color);
  int count = 0;
  for (uint32_t p : pixels) count += p == wanted;
  return count;
}

TEST_F(Items, StatusLabelsDrawAnImageAndAProgressBox) {
  // Registers key 6000 as an owner-drawn icon with no resource. GetIcon must still report 16 by 16
  // for it.
  ASSERT_EQ(0, AddIcon(kSwatchImage, 0, kIconOwnerDrawn, 0));
  int width = 0, height = 0;
  EXPECT_GE(GetIcon(kSwatchImage, &width, &height), 0);  // asks the first window
  EXPECT_EQ(16, width);
  EXPECT_EQ(16, height);
  // Per the checks below, this text shows the kSwatchImage image, a progress box filled to 40
  // percent, and the label.
  gDynamicText = "#6000@40Saving";
  CUIItem* item = Add(kStatus, kItemStatic, kLabel | kCommandStretch, kTextDynamic, 10, 10);
  ASSERT_TRUE(item);
  // Widened to 380 pixels so the stretched label has room for both the image and the box.
  item->SetPosition(-1, -1, 380, -1);
  UpdateWindow(item->hwnd);
  Pump(30);
  std::vector<uint32_t> pixels = ScreenPixels(ScreenRectOf(item->hwnd));
  // The image: the frame paints the owner-drawn swatch, a square of the
  // label's height.
  int side = item->textRect.bottom - item->textRect.top;
  EXPECT_EQ(side * side, CountColor(pixels, gOwnerDrawnColor));
  // The box: ten heights wide, filled to 40 percent.
  int boxWidth = 10 * side;
  int filled = CountColor(pixels, GetThemeColor(46));
  // Worked example for side 16: the box is 160 wide, 160 * 40 / 100 = 64 columns filled, times 14
  // rows gives 896, within a tolerance of 32.
  EXPECT_NEAR(boxWidth * 40 / 100 * (side - 2), filled, 2 * side);
  TakeScreenshot("status_label.png");
  gDynamicText = nullptr;
}

TEST_F(Items, SizingSamplesAndTooltips) {
  // Items register their tools with gApp's tooltip window while it is set. It is destroyed and
  // cleared at the end.
  gApp.m_hwndTooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                       WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, nullptr, nullptr,
                                       GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(gApp.m_hwndTooltip);
  // A label sized for its longest sample (text variant 4).
  CUIItem* sized = Add(kSized, kItemButton, kLabel | kCommandSizingSample, kTestTextShort, 10, 10);
  int sampleWidth = 0, sampleHeight = 0;
  MeasureItemText("WWWWWWWW", false, sized->Dpi(), &sampleWidth, &sampleHeight);
  // The text width must be the sample's width, not the width of the short text the item shows.
  EXPECT_EQ(sampleWidth, sized->textWidth);
  // A tooltip for each item outside popups: its label and shortcut.
  CUIItem* a = Add(kA, kItemButton, kLabel, kTestText, 10, 60);
  // One tool for each item: sized and a.
  EXPECT_EQ(2, SendMessageA(gApp.m_hwndTooltip, TTM_GETTOOLCOUNT, 0, 0));
  char text[80] = {};
  TTTOOLINFOA tool = {};
  tool.cbSize = sizeof(tool);
  tool.hwnd = frame_.hwnd;
  tool.uId = UINT_PTR(a->hwnd);
  tool.lpszText = text;
  SendMessageA(gApp.m_hwndTooltip, TTM_GETTEXTA, sizeof(text), LPARAM(&tool));
  EXPECT_STREQ("Alpha (Ctrl+A)", text);
  for (CUIItem* item : items_) DestroyItem(item);
  items_.clear();
  // Destroying the items must remove their tools as well.
  EXPECT_EQ(0, SendMessageA(gApp.m_hwndTooltip, TTM_GETTOOLCOUNT, 0, 0));
  DestroyWindow(gApp.m_hwndTooltip);
  gApp.m_hwndTooltip = nullptr;
}

// What `draw` paints into a size x size 32-bit surface filled with red.
template <typename Draw>
std::vector<uint32_t> DrawnOnRed(int size, Draw draw) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  // A DIB section gives a direct pointer to the pixels, which are read after drawing.
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  FillRectColor(dc, {0, 0, size, size}, RGB(255, 0, 0));
  draw(dc);
  // Flushes GDI's batched drawing so that the bits are complete before they are copied.
  GdiFlush();
  std::vector<uint32_t> pixels(static_cast<uint32_t*>(bits),
                               static_cast<uint32_t*>(bits) + size * size);
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

// The oracle: the system's own icon drawing (halftone stretched, as the
// icon list draws) of the resource loaded at `loaded` pixels, or of its grey
// copy in the theme colours of the moment.
std::vector<uint32_t> IconOnRed(int resource, int loaded, bool disabled, int size) {
  // Loads the icon square at `loaded` pixels. An empty vector means the load or the grey copy
  // failed.
  HICON icon = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource),
                                             IMAGE_ICON, loaded, loaded, 0));
  if (!icon) return {};
  if (disabled) {
    HDC dc = CreateCompatibleDC(nullptr);
    // The grey copy blends between theme colours 1 and 3, the same pair that NoteDisabledImage
    // records.
    HICON grey = MakeGreyIconDrawn(icon, loaded, loaded, dc, GetThemeColor(1), GetThemeColor(3));
    DeleteDC(dc);
    DestroyIcon(icon);
    icon = grey;
    if (!icon) return {};
  }
  std::vector<uint32_t> pixels = DrawnOnRed(size, [&](HDC dc) {
    // HALFTONE is set before DrawIconEx so that stretched sizes are resampled in the same way the
    // icon list does it.
    SetStretchBltMode(dc, HALFTONE);
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  });
  DestroyIcon(icon);
  return pixels;
}

RECT ImageOnScreen(CUIItem* item) {
  RECT onScreen = ScreenRectOf(item->hwnd);
  // imageRect is in item coordinates, so it is moved by the window's screen origin.
  RECT image = item->imageRect;
  OffsetRect(&image, onScreen.left, onScreen.top);
  return image;
}

// Writes what the oracle needs: the screenshot, where the disabled image is
// and the two theme colours it blends between.
void NoteDisabledImage(FILE* notes, const std::string& shot, const RECT& image) {
  COLORREF light = GetThemeColor(1);
  COLORREF dark = GetThemeColor(3);
  // Each line holds the screenshot path, the left, top, right and bottom of the image, then the
  // light colour's RGB and the dark colour's RGB.
  fprintf(notes, "%s %ld %ld %ld %ld %d %d %d %d %d %d\n", shot.c_str(), image.left, image.top,
          image.right, image.bottom, GetRValue(light), GetGValue(light), GetBValue(light),
          GetRValue(dark), GetGValue(dark), GetBValue(dark));
}

TEST_F(Items, EnabledAndDisabledLooksOfOneImage) {
  // Resource 300, loaded at 16 pixels, under key kSampleImage.
  ASSERT_EQ(0, AddIcon(kSampleImage, 300, 0, 16));
  CUIItem* enabled = Add(kEnabledImage, kItemButton, kCommandImage, kTestText, 10, 10, nullptr,
                         kSampleImage);
  CUIItem* disabled = Add(kDisabledImage, kItemButton, kCommandImage, kTestText, 60, 10, nullptr,
                          kSampleImage);
  gApp.EnableCommand(kDisabledImage, false);
  Pump(30);
  RECT on = ImageOnScreen(enabled);
  RECT off = ImageOnScreen(disabled);
  ASSERT_EQ(16, on.right - on.left);
  EXPECT_EQ(IconOnRed(300, 16, false, 16), ScreenPixels(on));
  EXPECT_EQ(IconOnRed(300, 16, true, 16), ScreenPixels(off));
  FILE* notes = fopen(TestOutputPath("disabled_images.txt").c_str(), "w");
  ASSERT_TRUE(notes);
  std::string first = TakeScreenshot("disabled_default.png");
  ASSERT_FALSE(first.empty());
  NoteDisabledImage(notes, first, off);
  std::vector<uint32_t> before = ScreenPixels(off);
  // Another scheme: the disabled look follows the new theme colours.
  gApp.m_state.aulThemeValues[kCustomBackground] = RGB(40, 160, 60);
  gApp.SetTheme(kSchemeCustom);
  Pump(30);
  EXPECT_NE(before, ScreenPixels(off));
  EXPECT_EQ(IconOnRed(300, 16, false, 16), ScreenPixels(on));
  EXPECT_EQ(IconOnRed(300, 16, true, 16), ScreenPixels(off));
  std::string second = TakeScreenshot("disabled_custom.png");
  ASSERT_FALSE(second.empty());
  NoteDisabledImage(notes, second, off);
  fclose(notes);
  // Returns to the unset scheme so that later tests start from the default colours.
  gApp.SetTheme(kSchemeUnset);
}

// The list keeps its looks as pixels, not icons: what it draws must still be
// what the system draws of the icon (and its grey copy), at the loaded size
// and stretched to the sizes other DPIs give, in two themes.
TEST_F(Items, ImagesDrawAsTheSystemDrawsTheirIcons) {
  const uint16_t keys[] = {kSampleImage + 10, kSampleImage + 11, kSampleImage + 12,
                           kSampleImage + 13, kSampleImage + 14, kSampleImage + 15};
  // Each of resources 300 and 301 is loaded at 16, 24 and 32 pixels under its own key.
  const int resources[] = {300, 300, 300, 301, 301, 301};
  const int loaded[] = {16, 24, 32, 16, 24, 32};
  for (int i = 0; i < 6; ++i) ASSERT_EQ(0, AddIcon(keys[i], resources[i], 0, loaded[i]));
  for (int scheme : {int(kSchemeUnset), int(kSchemeCustom)}) {
    if (scheme == kSchemeCustom) {
      gApp.m_state.aulThemeValues[kCustomBackground] = RGB(40, 160, 60);
      gApp.SetTheme(kSchemeCustom);
    }
    // 2 schemes by 6 icons by 6 drawn sizes by 2 states gives 144 comparisons.
    for (int i = 0; i < 6; ++i)
      for (int size : {16, 20, 24, 32, 40, 48})
        for (bool disabled : {false, true}) {
          SCOPED_TRACE(testing::Message() << "scheme " << scheme << " icon " << resources[i]
                                          << " loaded " << loaded[i]
                                          << " drawn " << size << " disabled " << disabled);
          std::vector<uint32_t> expected = IconOnRed(resources[i], loaded[i], disabled, size);
          ASSERT_FALSE(expected.empty());
          EXPECT_EQ(expected, DrawnOnRed(size, [&](HDC dc) {
                      // Flags 0 give the disabled look and kCommandEnabled the normal one.
                      DrawIconScaled(dc, keys[i], disabled ? 0 : kCommandEnabled,
                                     {0, 0, size, size});
                    }));
        }
  }
  gApp.SetTheme(kSchemeUnset);
}

// Undoes CountColor's reordering, turning 0x00RRGGBB back into a COLORREF.
COLORREF FromPixel(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

TEST_F(Items, AHotItemBlendsItsCornersIntoTheParent) {
  CUIItem* item = Add(kHot, kItemButton, 0, kTestText, 10, 10);
  ASSERT_TRUE(item);
  item->SetPosition(-1, -1, 60, 30);
  // Marks the item hot through its command flags, without moving the mouse.
  gApp.SetCommandFlags(kHot, uint32_t(gApp.GetCommandFlags(kHot)) | kCommandHot);
  Pump(30);
  RECT onScreen = ScreenRectOf(item->hwnd);
  std::vector<uint32_t> pixels = ScreenPixels(onScreen);
  int width = onScreen.right - onScreen.left;
  int height = onScreen.bottom - onScreen.top;
  // The corner pixel: the frame colour 5% over the parent's red.
  COLORREF frame = GetThemeColor(46);
  COLORREF corner = FromPixel(pixels[0]);
  // Moves 5 percent of the way from the parent's value to the item's. For a frame red of 0: 255 +
  // (0 - 255) * 5 / 100 = 255 - 12 = 243.
  auto mix = [](int parent, int item) { return parent + (item - parent) * 5 / 100; };
  EXPECT_NEAR(mix(255, GetRValue(frame)), GetRValue(corner), 1);
  EXPECT_NEAR(mix(0, GetGValue(frame)), GetGValue(corner), 1);
  EXPECT_NEAR(mix(0, GetBValue(frame)), GetBValue(corner), 1);
  // The centre lies between the two hot gradient colours.
  COLORREF centre = FromPixel(pixels[size_t(height / 2) * size_t(width) + size_t(width / 2)]);
  COLORREF a = GetThemeColor(41);
  COLORREF b = GetThemeColor(42);
  // Allows one unit beyond either end of each channel's range.
  auto between = [](int v, int x, int y) { return v >= std::min(x, y) - 1 && v <= std::max(x, y) + 1; };
  EXPECT_TRUE(between(GetRValue(centre), GetRValue(a), GetRValue(b)));
  EXPECT_TRUE(between(GetGValue(centre), GetGValue(a), GetGValue(b)));
  EXPECT_TRUE(between(GetBValue(centre), GetBValue(a), GetBValue(b)));
  TakeScreenshot("hot_item.png");
}

}  // namespace
