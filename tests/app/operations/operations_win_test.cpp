// The launchers as commands and profiles call them: on a worker thread with
// progress, stopped midway, interrupted by a quit, on real files, and through
// the real clipboard as a second process sees it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/document/history.h"
#include "app/host/main_window_host.h"
#include "app/operations/auto_select.h"
#include "app/operations/image_operations.h"
#include "app/operations/operation_runner.h"
#include "app/records/program_records.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace {

// Counters the host hooks below fill in, so a test can see what an operation asked of the main
// window; SetUp resets them before each test.
struct HookLog {
  // TearDown expects this back at zero, so a busy display that is begun and never ended fails
  // whichever test caused it.
  int busy = 0;          // begun minus ended
  int progressCalls = 0;
  // When set, every progress report calls StopProgressSource from inside the callback, which is
  // how the resize test ends a long operation midway.
  bool stopAtProgress = false;
  // Counts only selections of tool 0; the load test expects exactly one after opening a file.
  int tools = 0;
};
// The hook lambdas capture nothing, so they reach this log through a global.
HookLog gLog;

void InstallHooks() {
  // Starting from a fresh log makes every count per test.
  gLog = HookLog();
  gMainWindowHost.pfnBeginBusy = [](const char*) { ++gLog.busy; };
  gMainWindowHost.pfnEndBusy = [] { --gLog.busy; };
  gMainWindowHost.pfnShowProgress = [](int, int range) {
    // Every progress report must use a range of 100.
    EXPECT_EQ(range, 100);
    ++gLog.progressCalls;
    if (gLog.stopAtProgress) StopProgressSource();
  };
  gMainWindowHost.pfnSelectDrawTool = [](int tool) { gLog.tools += tool == 0; };
}

// A fresh history holding one painted state named "base".
CImage* StartHistory(int32_t w, int32_t h) {
  // Clearing first makes the painted state index 0, which AddToHistory must return.
  ClearHistory();
  CImage* image = new CImage;
  EXPECT_TRUE(image->Create(w, h, 24, 0));
  // Each pixel differs by position, so mirrors, crops and rotations can be told apart; for example
  // x=5, y=2 gives red 35, green 6, blue 7, and BYTE wraps larger values (x=40 gives red
  // 280-256=24).
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      image->SetPixelColor(x, y, RGBQUAD{BYTE(x * 7), BYTE(y * 3), BYTE(x + y), 0});
  // With the whole image selected, operations act everywhere unless a test narrows rcSelection.
  image->SelectAll();
  EXPECT_EQ(AddToHistory(image, "base", 0), 0);
  return image;
}

// The state operations push become current, so this is the newest result.
CImage* Current() { return GetHistoryImage(giCurrentImage); }

uint32_t Rgb(const CRaster& image, int32_t x, int32_t yTop) {
  // Rows are stored bottom-up, so yTop counts from the top; with height 16, yTop 0 reads stored
  // row 15. The top byte is masked off so only colour is compared.
  return RgbQuadToValue(image.GetPixelColor(x, image.GetHeight() - 1 - yTop)) & 0xFFFFFF;
}

class Operations : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHooks();
    // The quit test leaves gbAbort at 1, so each test starts with it cleared.
    gbAbort = 0;
  }
  void TearDown() override {
    ClearHistory();
    // Restoring a default host keeps these hooks from reaching later tests.
    gMainWindowHost = MainWindowHost();
    EXPECT_EQ(gLog.busy, 0) << "every busy display ends";
  }
};

TEST_F(Operations, WithoutAnImageNothingStarts) {
  ClearHistory();
  ProfileRecord profile = {};
  // A non-empty file name gets SaveToProfileDestination past its path check; the last line shows
  // that an empty profile is refused for its path before the missing image is reported.
  profile.szDSFile[0] = 'x';
  const std::vector<std::pair<uint32_t, std::function<OperationError()>>> launchers = {
      {OpConvert, [] { return ConvertColors(2, false, false); }},
      {OpFlip, [] { return FlipImage(0); }},
      {OpAdjustColors, [&] { return AdjustColors(&profile); }},
      {OpRotate, [] { return RotateImage(90); }},
      {OpProcess, [] { return FilterImage(1); }},
      {OpResize, [&] { return ResizeImage(&profile); }},
      {OpReplaceColors, [&] { return ReplaceColors(&profile); }},
      {OpInvert, [] { return InvertImage(); }},
      {OpHighlight, [] { return HighlightSelection(); }},
      {OpCrop, [] { return CropToSelection(); }},
      {OpClear, [] { return ClearSelection(0xFFFFFFFF); }},
      {OpSave, [&] { return SaveImageFile(&profile, "C:\\x.png"); }},
      {OpSave, [&] { return SaveToProfileDestination(&profile); }},
      {OpCopy, [] { return CopyImageToClipboard(); }},
  };
  for (const auto& launcher : launchers)
    EXPECT_EQ(launcher.second(), OperationCode(launcher.first, ErrNoImage)) << launcher.first;
  EXPECT_EQ(gaImageHistory.count, 0);
  EXPECT_FALSE(AutoSelect());
  ProfileRecord empty = {};
  // Even with no image, an empty destination reports ErrNoSavePath first.
  EXPECT_EQ(SaveToProfileDestination(&empty), OperationCode(OpSave, ErrNoSavePath));
}

TEST_F(Operations, EachChangePushesOneStateMatchingAModel) {
  CImage* base = StartHistory(24, 16);
  // Selection bounds are inclusive: the check below treats x 2..9 and y 3..7 as inside.
  base->rcSelection = RECT{2, 3, 9, 7};
  ASSERT_EQ(InvertImage(), 0u);
  // One change pushes exactly one state after the base.
  ASSERT_EQ(gaImageHistory.count, 2);
  const CImage* inverted = Current();
  EXPECT_STREQ(inverted->szName, "base");
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 24; ++x) {
      const bool inside = x >= 2 && x <= 9 && y >= 3 && y <= 7;
      // Inside the selection every colour bit flips; outside, pixels stay as they were.
      ASSERT_EQ(Rgb(*inverted, x, y), inside ? ~Rgb(*base, x, y) & 0xFFFFFF : Rgb(*base, x, y));
    }

  ASSERT_EQ(FlipImage(0), 0u);  // mirror, on this thread
  // Mode 0 mirrors left to right: column x of the result is column 23-x of the input.
  for (int32_t x = 0; x < 24; ++x) ASSERT_EQ(Rgb(*Current(), x, 5), Rgb(*inverted, 23 - x, 5));

  ASSERT_EQ(RotateImage(90), 0u);
  const CImage* turned = Current();
  // Turning 24x16 by 90 gives 16x24, and the selection is reset to the whole image with inclusive
  // bounds 15 and 23.
  EXPECT_EQ(turned->GetWidth(), 16);
  EXPECT_EQ(turned->rcSelection.right, 15) << "a new size selects the whole image";
  EXPECT_EQ(turned->rcSelection.bottom, 23);

  Current()->rcSelection = RECT{1, 2, 4, 9};
  const CImage* before = Current();
  // Inclusive bounds 1..4 and 2..9 give a 4 by 8 crop whose top-left is the source pixel (1,2).
  ASSERT_EQ(CropToSelection(), 0u);
  EXPECT_EQ(Current()->GetWidth(), 4);
  EXPECT_EQ(Current()->GetHeight(), 8);
  EXPECT_EQ(Rgb(*Current(), 0, 0), Rgb(*before, 1, 2));

  // Nothing to do adds nothing.
  const int32_t count = gaImageHistory.count;
  EXPECT_EQ(ConvertColors(Current()->iColorClass, false, false), 0u);
  // Converting to the current class and to class 7 both push nothing here.
  EXPECT_EQ(ConvertColors(7, false, false), 0u);
  ProfileRecord keep = {};
  keep.iIGUnit = 9;
  keep.iIGDpi = 300;
  // A resize that keeps the size pushes no state, yet still stores the dpi on the current image.
  EXPECT_EQ(ResizeImage(&keep), 0u);
  EXPECT_EQ(Current()->GetXDpi(), 300) << "the resolution is set even when the size stays";
  EXPECT_EQ(gaImageHistory.count, count);
  ASSERT_EQ(ConvertColors(kColorClassBlackWhite, false, false), 0u);
  ProfileRecord brighter = {};
  brighter.iIBBrightness = 50;
  // Converting to black and white pushes one state; adjusting brightness on it pushes none, hence
  // count + 1.
  EXPECT_EQ(AdjustColors(&brighter), 0u);  // black and white: nothing
  EXPECT_EQ(gaImageHistory.count, count + 1);

  ProfileRecord nonsense = {};
  nonsense.fIGNewW = -4;
  nonsense.fIGNewH = 10;
  // A negative width and a huge angle both fail, leaving the history at count + 1.
  EXPECT_EQ(ResizeImage(&nonsense), OperationCode(OpResize, ErrFunctionFailed));
  EXPECT_EQ(RotateImage(1e20f), OperationCode(OpRotate, ErrFunctionFailed));
  EXPECT_EQ(gaImageHistory.count, count + 1);
}

TEST_F(Operations, WorkRunsOnAWorkerShowsProgressAndStops) {
  // Static because the worker lambda captures nothing; the thread id it records proves the work
  // ran off this thread.
  static DWORD worker = 0;
  worker = 0;
  const OperationError result = RunImageOperation(
      [](void*) -> OperationError {
        worker = GetCurrentThreadId();
        Sleep(250);
        return 0x00070029;
      },
      nullptr);
  // The worker's return value comes back unchanged.
  EXPECT_EQ(result, 0x00070029u);
  EXPECT_NE(worker, 0u);
  EXPECT_NE(worker, GetCurrentThreadId());

  // The progress display, asked to stop, ends a long resize: no new state.
  StartHistory(1500, 1000);
  gLog.stopAtProgress = true;
  ProfileRecord big = {};
  big.fIGNewW = 6000;
  big.fIGNewH = 4000;
  big.iIGAntiAlias = 1;
  EXPECT_EQ(ResizeImage(&big), OperationCode(OpResize, ErrFunctionFailed));
  EXPECT_GE(gLog.progressCalls, 1);
  // The stopped resize pushes nothing and the current image keeps its 1500 width.
  EXPECT_EQ(gaImageHistory.count, 1);
  EXPECT_EQ(Current()->GetWidth(), 1500);
  EXPECT_EQ(ReadProgressSource(), -1) << "the source is cleared with its image";

  // Once stopping is no longer asked, the same resize goes through.
  gLog.stopAtProgress = false;
  big.fIGNewW = 3000;
  big.fIGNewH = 2000;
  // With stopping no longer asked, a 3000x2000 resize completes and pushes its state.
  EXPECT_EQ(ResizeImage(&big), 0u);
  EXPECT_EQ(Current()->GetWidth(), 3000);
}

TEST_F(Operations, AQuitStopsTheWorkerAndIsSeenAgainAfterwards) {
  StartHistory(1500, 1000);
  // WM_QUIT is queued on this thread before the resize, so waiting for the worker meets it at
  // once.
  PostQuitMessage(7);
  ProfileRecord big = {};
  big.fIGNewW = 7000;
  big.fIGNewH = 5000;
  big.iIGAntiAlias = 1;
  const OperationError result = ResizeImage(&big);
  // The worker's own answer: stopped, never a success that did not happen.
  EXPECT_EQ(result, OperationCode(OpResize, ErrFunctionFailed));
  EXPECT_EQ(gaImageHistory.count, 1);
  // The quit sets gbAbort, and the worker reports failure instead of a success.
  EXPECT_EQ(gbAbort.load(), 1);
  MSG message;
  // The quit must still be in the queue afterwards with its exit code 7, so the program's own loop
  // can still end.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 7u);
}

std::string Local(const std::string& name) { return HostPathToLocal(TestOutputPath(name)); }

TEST_F(Operations, OpenAndSaveUseRealFilesAndKeepNamesOnFailure) {
  StartHistory(40, 30);
  ProfileRecord profile = {};
  const std::string png = Local("state.png");
  // Set first to show that a successful save clears it.
  gbImageChanged = 1;
  ASSERT_EQ(SaveImageFile(&profile, png.c_str()), 0u);
  // The saved state takes the path as its name.
  EXPECT_STREQ(Current()->szName, png.c_str());
  EXPECT_EQ(gbImageChanged, 0);

  ASSERT_EQ(LoadImageFile(png.c_str()), 0u);
  ASSERT_EQ(gaImageHistory.count, 2);
  const CImage* loaded = Current();
  EXPECT_STREQ(loaded->szName, png.c_str());
  EXPECT_EQ(gbLoadedFromFile, 1);
  // Loading pushes one state, marks it as from a file and selects tool 0 once.
  EXPECT_EQ(gLog.tools, 1);
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(Rgb(*loaded, x, y), Rgb(*GetHistoryImage(0), x, y));
  // The load remembers the file's folder and extension in gOptions.
  EXPECT_EQ(std::string(gOptions.szLoadPath) + "\\state.png", png);
  EXPECT_STREQ(gOptions.szLoadExt, "png");
  // A missing file yields code 3 under OpOpen, a 300-character name code 4.
  EXPECT_EQ(LoadImageFile(Local("missing.png").c_str()), OperationCode(OpOpen, 3));
  EXPECT_EQ(LoadImageFile(std::string(300, 'a').c_str()), OperationCode(OpOpen, 4));

  // A refused save keeps the file's bytes and the state's name, and says why.
  const std::string locked = Local("locked.bmp");
  const std::vector<uint8_t> old = {'B', 'M', 1, 2, 3};
  ASSERT_TRUE(WriteWholeFile(LocalPathToHost(locked), old.data(), old.size()));
  // Read-only makes the save fail with ErrReadOnlyFile; the attribute is cleared again before
  // comparing, so a later run can overwrite the file.
  SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(SaveImageFile(&profile, locked.c_str()), OperationCode(OpSave, ErrReadOnlyFile));
  SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadWholeFile(LocalPathToHost(locked)), old);
  EXPECT_STREQ(Current()->szName, png.c_str());

  // The profile's destination: folder and name joined, the type's extension
  // added; a path that would pass the limit is refused, not cut.
  snprintf(profile.szDSPath, sizeof(profile.szDSPath), "%s", HostPathToLocal(TestOutputDir()).c_str());
  snprintf(profile.szDSFile, sizeof(profile.szDSFile), "Dest");
  // Type 3 adds the .png extension, as the check load of Dest.png shows.
  profile.iDSType = 3;
  ASSERT_EQ(SaveToProfileDestination(&profile), 0u);
  CRaster check;
  EXPECT_TRUE(check.Load(Local("Dest.png").c_str(), RASTER_FORMAT_PNG));
  // Folder, backslash and this name come to kRecordPathChars - 1 characters, so adding the
  // extension passes the limit and must be refused.
  std::string longName(kRecordPathChars - 1 - strlen(profile.szDSPath) - 1, 'n');
  snprintf(profile.szDSFile, sizeof(profile.szDSFile), "%s", longName.c_str());
  EXPECT_EQ(SaveToProfileDestination(&profile), OperationCode(OpSave, ErrFunctionFailed));
  // A 274-character name fails instead of being cut short.
  EXPECT_EQ(SaveImageFile(&profile, (std::string(270, 'z') + ".png").c_str()),
            OperationCode(OpSave, ErrFunctionFailed));
}

// The peer process: its exit code.
DWORD RunPeer(const std::string& verb, const std::string& argument) {
  const char* peer = getenv("BW_CLIPBOARD_PEER");
  // Distinct codes 99 (no peer configured), 98 (start failed) and 97 (no exit code read) cannot be
  // confused with the peer's own 0.
  if (!peer) return 99;
  std::string command = "\"" + HostPathToLocal(peer) + "\" " + verb + " \"" + argument + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  // CreateProcessA takes a writable command line, hence this terminated copy.
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return 98;
  // A peer still running after 30 s reports STILL_ACTIVE rather than 0, so the test fails.
  WaitForSingleObject(process.hProcess, 30000);
  DWORD code = 97;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return code;
}

// Global because the pfnGetMainWindow lambda captures nothing.
HWND gOwner = nullptr;

TEST_F(Operations, CopyAndPasteGoThroughTheRealClipboard) {
  // A message-only window owns the clipboard through pfnGetMainWindow.
  gOwner = CreateWindowExA(0, "STATIC", "owner", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr,
                           nullptr);
  ASSERT_TRUE(gOwner);
  gMainWindowHost.pfnGetMainWindow = []() -> void* { return gOwner; };
  CImage* base = StartHistory(30, 20);
  base->rcSelection = RECT{3, 4, 12, 9};
  gbImageChanged = 1;
  ASSERT_EQ(CopyImageToClipboard(), 0u);
  EXPECT_EQ(gbImageChanged, 0);
  const std::string dump = Local("copied.dib");
  // The peer's read verb dumps the clipboard's DIB into the file.
  ASSERT_EQ(RunPeer("read", dump), 0u);
  std::vector<uint8_t> dib = ReadWholeFile(LocalPathToHost(dump));
  CRaster seen;
  ASSERT_TRUE(seen.CreateFromPackedDib(dib.data(), dib.size()));
  // Inclusive selection 3..12 by 4..9 gives 10 by 6.
  ASSERT_EQ(seen.GetWidth(), 10);
  ASSERT_EQ(seen.GetHeight(), 6);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(Rgb(seen, x, y), Rgb(*base, x + 3, y + 4));

  // A copy that fails (its crop cannot be made) leaves the old content.
  base->rcSelection = RECT{50, 50, 60, 60};
  EXPECT_NE(CopyImageToClipboard(), 0u);
  ASSERT_EQ(RunPeer("read", dump), 0u);
  EXPECT_EQ(ReadWholeFile(LocalPathToHost(dump)), dib);

  // Another process's 8-bit bitmap comes in as a new state.
  CImage eight;
  ASSERT_TRUE(eight.Create(9, 5, 8, 0));
  for (int i = 0; i < 256; ++i) eight.SetPaletteColor(BYTE(i), BYTE(i), BYTE(255 - i), BYTE(i / 2));
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 9; ++x) eight.SetPixelIndex(x, y, BYTE(x * 20 + y));
  HGLOBAL handle = eight.CopyToDibHandle();
  ASSERT_TRUE(handle);
  const std::string source = Local("eight.dib");
  ASSERT_TRUE(WriteWholeFile(LocalPathToHost(source), GlobalLock(handle), GlobalSize(handle)));
  GlobalUnlock(handle);
  GlobalFree(handle);
  // The peer's write verb puts the packed DIB from the file on the clipboard.
  ASSERT_EQ(RunPeer("write", source), 0u);
  const int32_t count = gaImageHistory.count;
  ASSERT_EQ(PasteImageFromClipboard(), 0u);
  ASSERT_EQ(gaImageHistory.count, count + 1);
  // A pasted image gets the name "(Unnamed)" and its colours match the palette lookups of the
  // source.
  EXPECT_STREQ(Current()->szName, "(Unnamed)");
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 9; ++x)
      ASSERT_EQ(RgbQuadToValue(Current()->GetPixelColor(x, y)) & 0xFFFFFF,
                RgbQuadToValue(eight.GetPixelColor(x, y)) & 0xFFFFFF);

  // Text only: nothing to paste, and the text reads back.
  ASSERT_EQ(RunPeer("text", "hello clipboard"), 0u);
  // Text alone is no error, but it pushes no state.
  EXPECT_EQ(PasteImageFromClipboard(), 0u);
  EXPECT_EQ(gaImageHistory.count, count + 1);
  char text[64];
  GetClipboardText(text, sizeof(text));
  EXPECT_STREQ(text, "hello clipboard");
  char tiny[6];
  GetClipboardText(tiny, sizeof(tiny));
  // A 6-byte buffer still holds a terminated string, cut short.
  EXPECT_LT(strlen(tiny), sizeof(tiny));
  DestroyWindow(gOwner);
}

}  // namespace
