// The GDI palette of a state, and the main window's title naming it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/document/history.h"
#include "app/host/main_window_host.h"
#include "framework/app/app_win.h"

namespace {

// Each indexed depth (2, 16 and 256 entries) gets a distinct colour per entry, with 0x55 in the
// reserved byte. The GDI palette must carry the same red, green and blue and leave peFlags at 0,
// so that reserved byte never becomes a palette flag.
TEST(DocumentWindows, GdiPaletteHoldsTheImagePalette) {
  for (int32_t bpp : {1, 4, 8}) {
    CImage image;
    ASSERT_TRUE(image.Create(3, 3, bpp, 0));
    for (DWORD i = 0; i < image.GetNumColors(); ++i)
      image.SetPaletteColor(BYTE(i), BYTE(i * 3), BYTE(255 - i), BYTE(i * 7), 0x55);
    HPALETTE palette = image.CreateHPalette();
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY entries[257] = {};
    // Asking for 257 entries, one more than the largest palette here, checks that the palette
    // holds exactly GetNumColors entries and no more.
    ASSERT_EQ(GetPaletteEntries(palette, 0, 257, entries), image.GetNumColors());
    for (DWORD i = 0; i < image.GetNumColors(); ++i) {
      EXPECT_EQ(entries[i].peRed, BYTE(i * 3));
      EXPECT_EQ(entries[i].peGreen, BYTE(255 - i));
      EXPECT_EQ(entries[i].peBlue, BYTE(i * 7));
      EXPECT_EQ(entries[i].peFlags, 0);
    }
    DeleteObject(palette);
  }
  CImage trueColor;
  ASSERT_TRUE(trueColor.Create(3, 3, 24, 0));
  // A 24-bit image has no colour table, so no GDI palette is made for it.
  EXPECT_EQ(trueColor.CreateHPalette(), nullptr);
}

std::string gTitle;

TEST(DocumentWindows, TitleIsProductAndName) {
  static TextRecord texts[] = {{2100, {"Brightwarden"}}, {kTextTableEnd, {}}};
  gStringTable.SetLanguageTable(0, texts);
  // The hook captures the finished title string instead of showing it in a window.
  gMainWindowHost.pfnSetMainWindowTitle = [](const char* title) { gTitle = title; };
  UpdateMainWindowTitle("C:\\shots\\one.png");
  EXPECT_EQ(gTitle, "Brightwarden - C:\\shots\\one.png");
  // An empty path and a null path both leave the product name alone, without the " - " separator.
  UpdateMainWindowTitle("");
  EXPECT_EQ(gTitle, "Brightwarden");
  UpdateMainWindowTitle(nullptr);
  EXPECT_EQ(gTitle, "Brightwarden");
  // Clearing the hook stops later tests from writing into gTitle.
  gMainWindowHost.pfnSetMainWindowTitle = nullptr;
}

}  // namespace
