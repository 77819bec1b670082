// The TWAIN client against Wine's own source manager (twain_32.dll) and
// the test data source, in a Wine prefix of the test's own: listing,
// selecting, keeping a source open, and acquisitions over a table of the
// source's configurations.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scanning/twain_client_win.h"
#include "tests/app/scanning/source_double_win.h"

namespace {

struct Received {
  size_t pages = 0;
  bool listInside = false;
  int listResult = 0;
  int32_t listCount = -5;
};
Received gReceived;

int TakePage(HGLOBAL dib) {
  gReceived.pages += GlobalSize(dib) > sizeof(BITMAPINFOHEADER);
  if (gReceived.listInside) gReceived.listResult = TwainListSources(nullptr, &gReceived.listCount);
  return 0;
}

class TwainClient : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(InstallSourceDouble()) << "no sane.ds to install"; }
  void SetUp() override {
    ConfigureDouble("size 40 30\n");
    TwainInit(GetModuleHandleA(nullptr));
    gReceived = Received();
  }
  void TearDown() override {
    TwainCloseSource();
    TwainShutdown();
  }
};

std::vector<std::string> OpenAndCloseLines() {
  std::vector<std::string> lines;
  for (const std::string& line : DoubleLog())
    if (line.rfind("MSG_OPENDS", 0) == 0 || line.rfind("MSG_CLOSEDS", 0) == 0) lines.push_back(line);
  return lines;
}

TEST_F(TwainClient, ListsSelectsAndKeepsASourceOpen) {
  int32_t count = 0;
  ASSERT_EQ(0, TwainCheck());
  ASSERT_EQ(0, TwainListSources(nullptr, &count));
  ASSERT_EQ(3, count);
  char names[3][kTwainNameChars] = {};
  ASSERT_EQ(0, TwainListSources(names, &count));
  EXPECT_STREQ("Fake Scanner A", names[0]);
  EXPECT_STREQ("Fake Scanner B", names[1]);
  EXPECT_STREQ("GPhoto2 Camera", names[2]);

  EXPECT_EQ(0, TwainSelectSourceByName("fake scanner b"));
  EXPECT_STREQ("Fake Scanner B", TwainSourceName());
  EXPECT_EQ(kTwainNoSource, TwainSelectSourceByName("No Such Scanner"));
  EXPECT_STREQ("", TwainSourceName());

  // Wine's camera source fails to open without a camera.
  ASSERT_EQ(0, TwainSelectSourceByName("GPhoto2 Camera"));
  EXPECT_EQ(kTwainNoSource, TwainOpenSource());

  ASSERT_EQ(0, TwainSelectSourceByName("Fake Scanner A"));
  ASSERT_EQ(0, TwainOpenSource());
  ConfigureDouble("brightness enum 25 20\n");
  EXPECT_EQ(kTwainNoSource, TwainSelectSourceByName("No Such Scanner"));
  EXPECT_STREQ("Fake Scanner A", TwainSourceName());
  EXPECT_EQ((std::vector<std::string>{"MSG_CLOSEDS Fake Scanner A", "MSG_OPENDS Fake Scanner A"}),
            OpenAndCloseLines());

  // Of an enumeration of 25 with index 20, 18 items come back with an index
  // inside them, and go out so.
  TwainCapValue brightness;
  ASSERT_EQ(0, TwainGetBrightness(&brightness));
  EXPECT_EQ(TWON_ENUMERATION, brightness.wConType);
  EXPECT_EQ(18, brightness.wCount);
  EXPECT_EQ(17, brightness.wCurrent);
  EXPECT_EQ(170, brightness.aItems[17]);
  ASSERT_EQ(0, TwainSetBrightness(brightness));
  EXPECT_EQ(std::vector<std::string>{"MSG_SET CAP 0x1101 TWON 4 TWTY 7 items 18 current 17 default 17"},
            DoubleLogLines("MSG_SET"));
}

// One acquisition of "Fake Scanner B" per row of the source's configuration.
TEST_F(TwainClient, AcquisitionsEndAsTheSourceDecides) {
  struct Row {
    const char* config;
    bool listInside;
    int result;
    size_t pages;
    int condition;
  };
  const Row rows[] = {
      {"pages 3\n", false, 0, 3, 0},
      {"pages 2\nhandle4\n", false, 0, 2, 0},
      {"pages 2\nasync\n", false, 0, 2, 0},
      {"closereq\n", false, kTwainCancelled, 0, 0},
      {"pages 3\ncancel 2\n", false, kTwainCancelled, 1, 0},
      {"pages 3\nfeeder 1 0\n", false, kTwainFeederEmpty, 3, 0},
      {"pages 3\nfail 2 4\n", false, kTwainFailed, 1, 4},
      {"pages 1\n", true, 0, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.config);
    ConfigureDouble(std::string("size 40 30\n") + row.config);
    gReceived = Received();
    gReceived.listInside = row.listInside;
    ASSERT_EQ(0, TwainSelectSourceByName("Fake Scanner B"));
    ASSERT_EQ(0, TwainOpenSource());
    EXPECT_EQ(row.result, TwainAcquire(nullptr, true, TakePage));
    EXPECT_EQ(row.condition, TwainConditionCode());
    EXPECT_EQ(row.pages, gReceived.pages);
    TwainCloseSource();
    if (row.listInside) {
      // Refused inside the acquisition, and nothing changed: the count is
      // as it was and the acquisition went on to its end.
      EXPECT_EQ(kTwainBusy, gReceived.listResult);
      EXPECT_EQ(-5, gReceived.listCount);
    }
  }
}

}  // namespace
