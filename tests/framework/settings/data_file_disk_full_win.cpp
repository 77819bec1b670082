// Data files on a full disk: a write that runs out of room midway fails, the
// old file stays intact and no temporary file is left; the start-up trace,
// written the same way, keeps the previous trace. The drive is a small
// tmpfs that the test run maps as Q: (diskfull_drive.py); where it cannot be
// had the test is reported as skipped.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "framework/app/start_trace_win.h"
#include "framework/settings/data_files.h"
#include "framework/settings/data_folder.h"
#include "framework/settings/section_files.h"
#include "tests/framework/settings/data_file_test_util.h"

namespace {

class DataFileDiskFull : public testing::Test {
 protected:
  void SetUp() override {
    std::ifstream state(TestOutputPath("diskfull.txt"));
    std::string line;
    ASSERT_TRUE(std::getline(state, line)) << "diskfull.txt missing: the fixture did not run";
    if (line.rfind("skip=", 0) == 0) GTEST_SKIP() << line.substr(5);
    ASSERT_EQ("drive=Q:", line);
    ASSERT_TRUE(SetDataFolder("Q:"));
  }
};

TEST_F(DataFileDiskFull, FailedWritesLeaveTheOldFiles) {
  std::vector<unsigned char> old = FileBytes("Q:\\Full.kzc");
  ASSERT_EQ(2048u, old.size());
  ULARGE_INTEGER freeBytes;
  ASSERT_TRUE(GetDiskFreeSpaceExA("Q:\\", &freeBytes, nullptr, nullptr));
  ASSERT_LT(freeBytes.QuadPart, 64u * 1024) << "the drive is not nearly full";
  // A small write works on this drive ...
  std::vector<unsigned char> small(1024, 's');
  ASSERT_EQ(1024, WriteDataFile("Small", -1, small.data(), 1024, 0));
  // ... a large one does not fit, and the old file stays as it was.
  std::vector<unsigned char> big(256 * 1024, 'b');
  EXPECT_EQ(0, WriteDataFile("Full", -1, big.data(), static_cast<int>(big.size()), 0));
  EXPECT_EQ(old, FileBytes("Q:\\Full.kzc"));
  EXPECT_FALSE(FileExists("Q:\\Full.kzc_tmp"));  // its space was given back

  // A section that runs out of room midway: -3, and the saved one stays.
  CSettingsExchange first;
  first.Open(1, "");
  int32_t value = 42;
  first.Int(&value, "iKept");
  ASSERT_GT(WriteBlobToArchive(&first, "Options", -1, 0), 0);
  std::vector<unsigned char> saved = FileBytes("Q:\\Options.kzc");
  CSettingsExchange large;
  large.Open(1, "");
  std::string noise(48 * 1024, ' ');
  std::mt19937 rng(5);
  for (char& c : noise) c = static_cast<char>(1 + rng() % 255);  // does not compress
  large.String(&noise[0], static_cast<int>(noise.size()) + 1, "szNoise");
  EXPECT_EQ(-3, WriteBlobToArchive(&large, "Options", -1, 0));
  EXPECT_EQ(saved, FileBytes("Q:\\Options.kzc"));
  EXPECT_FALSE(FileExists("Q:\\Options.kzc_tmp"));
  CSettingsExchange in;
  ASSERT_GT(ReadBlobFromArchive(&in, "Options", -1, 0), 0);
  int32_t back = 0;
  EXPECT_EQ(0, in.Int(&back, "iKept"));
  EXPECT_EQ(42, back);
  EXPECT_EQ(1024, WriteDataFile("Small", -1, small.data(), 1024, 0));
}

// Takes every free block of the drive while it lives.
struct DriveFiller {
  const char* path = "Q:\\Filler2";
  DriveFiller() {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    std::vector<char> block(4096, 'f');
    DWORD written = 1;
    for (int i = 0; i < 4096 && written; ++i)
      if (!WriteFile(file, block.data(), DWORD(block.size()), &written, nullptr)) break;
    CloseHandle(file);
  }
  ~DriveFiller() { DeleteFileA(path); }
};

// The trace of a start, as the program makes it.
std::string WriteTrace(const char* phase) {
  StartTraceBegin();
  StartTraceMark(phase);
  StartTraceFinish();
  std::vector<unsigned char> bytes = FileBytes("Q:\\Trace.txt");
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(DataFileDiskFull, StartTraceKeepsThePreviousOneWhenTheDiskIsFull) {
  ASSERT_TRUE(SetEnvironmentVariableA("BW_START_TRACE", "Q:\\Trace.txt"));
  const std::string first = WriteTrace("first");
  ASSERT_EQ(0u, first.find("phase ms windows paints\r\nfirst ")) << first;
  ASSERT_NE(std::string::npos, first.find("\nwindows-painted 0 0 0\r\n")) << first;
  {
    DriveFiller filler;
    ULARGE_INTEGER freeBytes;
    ASSERT_TRUE(GetDiskFreeSpaceExA("Q:\\", &freeBytes, nullptr, nullptr));
    ASSERT_LT(freeBytes.QuadPart, 4096u) << "the drive could not be filled";
    EXPECT_EQ(first, WriteTrace("second"));
    EXPECT_FALSE(FileExists("Q:\\Trace.txt_tmp"));
  }
  // With room again the next start's trace replaces it.
  const std::string third = WriteTrace("third");
  EXPECT_EQ(0u, third.find("phase ms windows paints\r\nthird ")) << third;
  SetEnvironmentVariableA("BW_START_TRACE", nullptr);
  DeleteFileA("Q:\\Trace.txt");
}

}  // namespace
