// The pages as the options dialogs hold them: over a record, with no image
// in the program. Each control is worked as a user would (clicks, keys,
// typing) and the record's fields are compared.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "app/document/history.h"
#include "app/imagedialogs/image_pages_win.h"
#include "app/imagedialogs/resize_units.h"
#include "app/records/program_records.h"
#include "app/texts/program_texts.h"
#include "framework/app/app_win.h"

namespace {

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

class ImagePages : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    gStringTable.SetLanguageTable(0, gProgramTexts);
    ClearHistory();
    ResetProgramRecords(kDefaultScreenDpi);
    record_ = gProfileTemplate;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ImagePagesTestHost";
    RegisterClassA(&wc);
    host_ = CreateWindowExA(WS_EX_CONTROLPARENT, wc.lpszClassName, "pages", WS_OVERLAPPEDWINDOW,
                            40, 40, 600, 400, nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(host_, SW_SHOW);
    SetForegroundWindow(host_);
  }
  void TearDown() override { DestroyWindow(host_); }

  HWND Open(int id) {
    HWND page = CreateImagePage(id, &record_, host_, POINT{8, 8});
    EXPECT_NE(page, nullptr) << id;
    EXPECT_FALSE(IsWindowVisible(page)) << "pages start hidden";
    ShowWindow(page, SW_SHOW);
    return page;
  }
  static void Click(HWND page, int id) { SendMessageA(GetDlgItem(page, id), BM_CLICK, 0, 0); }
  static void Key(HWND page, int id, WPARAM key) {
    SetFocus(GetDlgItem(page, id));
    SendMessageA(GetDlgItem(page, id), WM_KEYDOWN, key, 0);
    SendMessageA(GetDlgItem(page, id), WM_KEYUP, key, 0);
  }
  // Selects the field's text and types over it ("" clears it).
  static void Type(HWND page, int id, const std::string& text) {
    HWND edit = GetDlgItem(page, id);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    if (text.empty()) SendMessageA(edit, WM_CHAR, VK_BACK, 0);
    for (char c : text) SendMessageA(edit, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0);
  }
  static std::string Text(HWND page, int id) {
    char text[64] = {};
    GetDlgItemTextA(page, id, text, sizeof(text));
    return text;
  }
  static int SliderAt(HWND page, int id) {
    return int(SendDlgItemMessageA(page, id, TBM_GETPOS, 0, 0));
  }
  static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != 0; }

  ProfileRecord record_ = {};
  HWND host_ = nullptr;
};

TEST_F(ImagePages, FormatPagesWriteTheirFieldAtEachClick) {
  struct ClickCase {
    int page, control;
    uint8_t ProfileRecord::*field;
    uint8_t expected;
  };
  const ClickCase cases[] = {
      {kGifPage, 1055, &ProfileRecord::iGIFLzw, 0},      {kGifPage, 1054, &ProfileRecord::iGIFReduce24, 1},
      {kGifPage, 1053, &ProfileRecord::iGIFDither, 1},   {kGifPage, 1056, &ProfileRecord::iGIFWinPal, 1},
      {kJpegPage, 1195, &ProfileRecord::iJPGMode, 1},    {kJpegPage, 1194, &ProfileRecord::iJPGMode, 2},
      {kJpegPage, 1193, &ProfileRecord::iJPGMode, 0},    {kPngPage, 1065, &ProfileRecord::iPNGInterlace, 1},
      {kTiffPage, 1088, &ProfileRecord::iTIFComp, 1},
  };
  HWND pages[8] = {};
  for (const ClickCase& c : cases) {
    HWND& page = pages[c.page - kBrightnessPage];
    if (!page) page = Open(c.page);
    Click(page, c.control);
    EXPECT_EQ(record_.*c.field, c.expected) << c.page << "/" << c.control;
  }
  // Reduce decides whether dithering and the palette can be chosen.
  HWND gif = pages[kGifPage - kBrightnessPage];
  EXPECT_TRUE(Enabled(gif, 1053) && Enabled(gif, 1056));
  Click(gif, 1054);
  EXPECT_FALSE(Enabled(gif, 1053) || Enabled(gif, 1056));
  EXPECT_EQ(record_.iGIFReduce24, 0);

  // JPEG quality: the slider and the edit follow each other; empty is 75.
  HWND jpeg = pages[kJpegPage - kBrightnessPage];
  Key(jpeg, 1220, VK_RIGHT);
  EXPECT_EQ(record_.iJPGQuality, 76);
  EXPECT_EQ(Text(jpeg, 1140), "76");
  Type(jpeg, 1140, "40");
  EXPECT_EQ(record_.iJPGQuality, 40);
  EXPECT_EQ(SliderAt(jpeg, 1220), 40);
  Type(jpeg, 1140, "");
  SendMessageA(jpeg, kPageStore, 0, 0);
  EXPECT_EQ(record_.iJPGQuality, 75);
  EXPECT_EQ(Text(jpeg, 1140), "75");
  EXPECT_FALSE(HasFieldError());

  // PNG compression: the four variants in the order of the field.
  HWND png = pages[kPngPage - kBrightnessPage];
  const char* const variants[] = {"Default", "No Compression", "Best Speed", "Best Compression"};
  for (int i = 0; i < 4; ++i) {
    char text[64] = {};
    SendDlgItemMessageA(png, 1101, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, variants[i]);
  }
  Key(png, 1101, VK_DOWN);
  Key(png, 1101, VK_DOWN);
  EXPECT_EQ(record_.iPNGCompression, 2);

  // A load shows the record again, as the options dialog asks of a page.
  record_.iJPGMode = 1;
  record_.iJPGQuality = 90;
  SendMessageA(jpeg, kPageLoad, 0, 0);
  EXPECT_EQ(SendDlgItemMessageA(jpeg, 1195, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SliderAt(jpeg, 1220), 90);

  // Wine sends no DPI change: the group boxes take the bold font of 144 DPI.
  HWND box = FindWindowExA(jpeg, nullptr, "Button", "Mode");
  LOGFONTA before = {}, after = {};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0)), sizeof(before), &before);
  RECT suggested = {0, 0, 600, 400};
  SendMessageA(jpeg, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0)), sizeof(after), &after);
  EXPECT_EQ(after.lfWeight, FW_BOLD);
  EXPECT_EQ(after.lfHeight * 2, before.lfHeight * 3) << before.lfHeight << " -> " << after.lfHeight;
}

TEST_F(ImagePages, BrightnessAndReplacePagesStoreLoadAndEnable) {
  HWND page = Open(kBrightnessPage);
  const int edits[] = {1120, 1124, 1125, 1126, 1127};
  const char* const typed[] = {"10", "-20", "30", "-40", "100"};
  for (int i = 0; i < 5; ++i) Type(page, edits[i], typed[i]);
  EXPECT_EQ(SliderAt(page, 1218), 31);   // 10 on the square scale
  EXPECT_EQ(SliderAt(page, 1222), 100);
  SendMessageA(page, kPageStore, 0, 0);
  EXPECT_FALSE(HasFieldError());
  const int8_t stored[] = {record_.iIBBrightness, record_.iIBContrast, record_.iIBGamma,
                           record_.iIBSaturation, record_.iIBHue};
  const int8_t expected[] = {10, -20, 30, -40, 100};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(stored[i], expected[i]) << i;
  Key(page, 1219, VK_HOME);
  EXPECT_EQ(Text(page, 1124), "-100");

  // The replace page lists the record's pairs; disabled, nothing is usable.
  record_.iICNumRCol = 3;
  HWND replace = Open(kReplaceColorsPage);
  EXPECT_EQ(SendDlgItemMessageA(replace, 1171, LVM_GETITEMCOUNT, 0, 0), 3);
  SendMessageA(replace, kPageEnable, 0, 0);
  for (int id : {1171, 1000, 1013, 1012}) EXPECT_FALSE(Enabled(replace, id)) << id;
  SendMessageA(replace, kPageEnable, 1, 0);
  for (int id : {1171, 1000, 1013, 1012}) EXPECT_TRUE(Enabled(replace, id)) << id;
  // Delete with nothing selected leaves the pairs.
  Click(replace, 1012);
  EXPECT_EQ(record_.iICNumRCol, 3);
}

TEST_F(ImagePages, ResizeUnitsWithoutAnImageDivideByNothing) {
  record_.iIGUnit = 0;
  record_.fIGNewW = 800;
  record_.fIGNewH = 600;
  record_.iIGDpi = 0;
  HWND page = Open(kResizePage);
  EXPECT_EQ(Text(page, 1138), "800");
  EXPECT_EQ(Text(page, 1135), "");
  // Neither a resolution nor an image: every unit shows the values as they were.
  for (WPARAM key : {VK_DOWN, VK_DOWN, VK_UP, VK_UP}) {
    Key(page, 1098, key);
    EXPECT_EQ(record_.fIGNewW, 800.0f);
    EXPECT_EQ(record_.fIGNewH, 600.0f);
  }
  // With a resolution, pixels become a length; percent still needs an image.
  Type(page, 1135, "96");
  Key(page, 1098, VK_DOWN);
  EXPECT_EQ(record_.iIGUnit, kUnitLength);
  const double factor = gOptions.iUnits == 1 ? 1.0 : 2.54;
  EXPECT_NEAR(record_.fIGNewW, 800 / 96.0 * factor, 1e-4);
  const float length = record_.fIGNewW;
  Key(page, 1098, VK_DOWN);
  EXPECT_EQ(record_.iIGUnit, 2);
  EXPECT_EQ(record_.fIGNewW, length);

  // The aspect from the values shown; typing one side sets the other.
  Click(page, 1033);
  EXPECT_NEAR(record_.fIGAspect, 800.0 / 600.0, 1e-5);
  Key(page, 1098, VK_HOME);
  Type(page, 1138, "400");
  EXPECT_EQ(Text(page, 1137), "300");
  // Storing: an empty field takes its lower bound, text that is no number is refused.
  Click(page, 1032);
  Type(page, 1135, "");
  SendMessageA(page, kPageStore, 0, 0);
  EXPECT_FALSE(HasFieldError());
  EXPECT_EQ(record_.iIGDpi, 0);
  EXPECT_EQ(record_.iIGAntiAlias, 1);
  EXPECT_EQ(record_.fIGNewW, 400.0f);
}

}  // namespace
