// The send-to list as the real shell gives it: 40 items of mixed case in
// the SendTo folder, of which the list takes 30 beside its two fixed
// entries, and an empty folder. The names go to sendto_oracle.py, which
// checks their order with Python's own case folding; each entry's icon is
// drawn here. The items are removed again afterwards.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/host/command_ids.h"
#include "app/sendto/send_to_list_win.h"
#include "app/texts/program_texts.h"
#include "framework/app/app_win.h"
#include "framework/draw/icon_list_win.h"
#include "tests/support/test_paths.h"

namespace {

std::string SendToFolder() {
  char folder[MAX_PATH] = {};
  EXPECT_EQ(S_OK, SHGetFolderPathA(nullptr, CSIDL_SENDTO, nullptr, SHGFP_TYPE_CURRENT, folder));
  return folder;
}

// Draws entry i's icon on white and counts the pixels it changed.
int IconPixels(int i) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = 64;
  info.bmiHeader.biHeight = -64;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  uint32_t* pixels = static_cast<uint32_t*>(bits);
  for (int p = 0; p < 64 * 64; ++p) pixels[p] = 0xFFFFFF;
  DrawIconRecord item = {uint16_t(kFirstSendToId + i), {8, 8, 8, 8}};
  EXPECT_EQ(1, DrawSendToIcon(nullptr, &item)) << "size asked of entry " << i;
  EXPECT_EQ(8 + 16, item.rect.right) << "96 dpi: 16 pixels";
  EXPECT_EQ(1, DrawSendToIcon(dc, &item)) << "entry " << i;
  GdiFlush();
  int changed = 0;
  for (int p = 0; p < 64 * 64; ++p) changed += (pixels[p] & 0xFFFFFF) != 0xFFFFFF;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return changed;
}

class SendToList : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gApp.m_hInstance = GetModuleHandleA(nullptr);
    gStringTable.SetLanguageTable(0, gProgramTexts);
    // The fixed entries draw the command images of the editor and Word.
    ASSERT_EQ(0, AddIcon(kCmdSendToEditor, 120, 0, 32));
    ASSERT_EQ(0, AddIcon(kCmdSendToWord, 151, 0, 32));
  }
  void TearDown() override {
    for (const std::string& path : made_) DeleteFileA(path.c_str());
  }
  std::vector<std::string> made_;
};

TEST_F(SendToList, FortyItemsGiveThirtyAndTheFixedTwoSortedWithIcons) {
  const std::string folder = SendToFolder();
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  for (int i = 0; i < 40; ++i) {
    // Upper and lower case mixed, so that only a case-blind order sorts them.
    char name[32];
    snprintf(name, sizeof(name), "%c%cem %02d", "aBcDeFgH"[i % 8], "TiTi"[i % 4], (i * 7) % 40);
    made_.push_back(folder + "\\" + name);
    HANDLE file = CreateFileA(made_.back().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
  }
  BuildSendToList();
  ASSERT_EQ(32, giSendToCount);
  FILE* out = fopen(TestOutputPath("list.txt").c_str(), "wb");
  ASSERT_NE(nullptr, out);
  for (int i = 0; i < giSendToCount; ++i) {
    fprintf(out, "%s\n", gaSendTo[i].szName);
    EXPECT_STREQ(gaSendTo[i].szName, GetSendToName(i));
    EXPECT_EQ(gaSendTo[i].iKind != kSendToShellItem, gaSendTo[i].pidl == nullptr) << i;
    EXPECT_GT(IconPixels(i), 20) << gaSendTo[i].szName << " drew no icon";
  }
  fclose(out);
  EXPECT_EQ(nullptr, GetSendToName(32));
  DrawIconRecord beyond = {uint16_t(kFirstSendToId + 32), {}};
  EXPECT_EQ(0, DrawSendToIcon(nullptr, &beyond)) << "ids past the list draw nothing";
  const uint16_t* ids = GetSendToMenuIds();
  for (int i = 0; i < 32; ++i) EXPECT_EQ(kFirstSendToId + i, ids[i]);
  EXPECT_EQ(0xFFFF, ids[32]);
}

TEST_F(SendToList, AnEmptyFolderGivesTheFixedEntries) {
  BuildSendToList();
  ASSERT_EQ(2, giSendToCount);
  EXPECT_STREQ("Image Editor", gaSendTo[0].szName);
  EXPECT_EQ(kSendToEditor, gaSendTo[0].iKind);
  EXPECT_STREQ("MS Word", gaSendTo[1].szName);
  EXPECT_EQ(kSendToWordProcessor, gaSendTo[1].iKind);
  EXPECT_EQ(1, FindSendToEntry("ms word"));
  EXPECT_EQ(-1, FindSendToEntry("Nowhere"));
}

}  // namespace
