// The clipboard text watcher in Brightwarden.exe with texts copied by a
// Linux program (xclip) and by a second Windows program (clipboard_peer):
// every copied text collected as one line, web addresses opened from the
// second change on (the prefix's browser is the test recorder, which notes
// its arguments), and the kept text given back when an image replaces it.
// Without a known browser an address goes to the program registered for
// its scheme (the recorder too), and never to a program a path reaches.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/records/program_records.h"
#include "app/records/settings_store.h"
#include "framework/settings/data_folder.h"
#include "tests/app/app_driver_win.h"
#include "tests/app/dib_picture_win.h"
#include "tests/support/test_paths.h"

namespace {

const char kRecorder[] = "bw_url_recorder.exe\t";

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

std::string Utf8(const std::wstring& text) {
  std::string out(text.size() * 4 + 1, '\0');
  out.resize(size_t(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &out[0], int(out.size()),
                                        nullptr, nullptr)));
  return out;
}

std::string Peer() {
  const char* peer = getenv("BW_CLIPBOARD_PEER");
  return peer ? HostPathToLocal(peer) : std::string();
}

// Runs clipboard_peer with its arguments: its exit code.
int RunPeer(const std::string& arguments) {
  std::string line = "\"" + Peer() + "\" " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return -1;
  WaitForSingleObject(info.hProcess, 20000);
  DWORD code = DWORD(-1);
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return int(code);
}

class ClipboardTextE2E : public testing::Test {
 protected:
  void SetUp() override {
    InstallProgram();
    root_ = TestOutputPath("clipboard_text");
    RemoveTree(root_);
    MakeFolders(root_ + "\\data");
    WriteInstallRecord(1326, root_ + "\\data", false);
    ASSERT_TRUE(SetDataFolder((root_ + "\\data").c_str()));
    SetEnvironmentVariableA("BW_URL_RECORD", (root_ + "\\launched.txt").c_str());
    // A program named like the address in the program's current folder:
    // a bare "www.evil.com" handed to the shell would run it.
    const char* recorder = getenv("BW_URL_RECORDER");
    ASSERT_NE(recorder, nullptr);
    ASSERT_TRUE(CopyFileA(HostPathToLocal(recorder).c_str(), (ProgramFolder() + "\\www.evil.com").c_str(), FALSE));
    // And one where a copied "http://x.org/..\..\planted.exe", taken as a
    // path from the program's current folder, would lead.
    ASSERT_TRUE(CopyFileA(HostPathToLocal(recorder).c_str(), (ProgramFolder() + "\\planted.exe").c_str(), FALSE));
    ASSERT_FALSE(Peer().empty());
  }
  void TearDown() override {
    if (main_) PostMessageA(main_, WM_CLOSE, 0, 0);
    if (app_.hProcess) WaitForSingleObject(app_.hProcess, 5000);
    KillApp(&app_);
    DeleteFileA((ProgramFolder() + "\\www.evil.com").c_str());
    DeleteFileA((ProgramFolder() + "\\planted.exe").c_str());
  }

  void Start(const std::string& collectFile) {
    InitProgramRecords();
    gOptions.iConfirm = 0;
    gOptions.iTrayIcon = 0;
    gOptions.iPreserveText = 1;
    gOptions.iCollectText = 1;
    gOptions.iDelCBText = 0;
    gOptions.iLaunchHL = 1;
    snprintf(gOptions.szCBText, sizeof(gOptions.szCBText), "%s", collectFile.c_str());
    ASSERT_TRUE(SerializeOptions(1));
    app_ = StartApp("");
    ASSERT_TRUE(WaitMainWindowShown(app_.dwProcessId, &main_)) << MainWindowMissing(app_);
  }

  void Stop() {
    PostMessageA(main_, WM_CLOSE, 0, 0);
    ASSERT_EQ(0, WaitExit(&app_, 10000));
    main_ = nullptr;
  }

  // A Linux program copies text (UTF-8).
  void CopyInX(const std::string& text) {
    ASSERT_TRUE(RunUnix("/usr/bin/python3 " + UnixArg(TestSourcePath("app/mainwindow/x_clipboard.py")) +
                        " set " + Hex(text)));
  }

  std::vector<std::string> Launches() {
    std::vector<std::string> lines;
    const std::string all = ReadFileText(root_ + "\\launched.txt");
    for (size_t at = 0, end; (end = all.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(all.substr(at, end - at));
    return lines;
  }

  // The collect file, once it reads exactly expected.
  void CollectedIs(const std::string& path, const std::string& expected) {
    EXPECT_TRUE(WaitFor([&] { return ReadFileText(path) == expected; }, 10000))
        << "collected:\n" << ReadFileText(path) << "\nexpected:\n" << expected;
  }

  void LaunchesAre(const std::vector<std::string>& expected) {
    EXPECT_TRUE(WaitFor([&] { return Launches() == expected; }, 10000))
        << "launched " << Launches().size() << ", last " << (Launches().empty() ? "" : Launches().back());
  }

  AppProcess app_;
  HWND main_ = nullptr;
  std::string root_;
};

TEST_F(ClipboardTextE2E, CollectsOpensAddressesAndKeepsText) {
  // When X takes the clipboard over from a Windows program, Wine reports two
  // changes of the same text: each road below starts from an owner of its
  // own side, so that every copy is one change.
  ASSERT_NO_FATAL_FAILURE(CopyInX("before the start"));
  const std::string collect = root_ + "\\collect.txt";
  ASSERT_NO_FATAL_FAILURE(Start(collect));
  std::string expected;
  std::vector<std::string> launched;

  // The first change opens nothing; the same text again opens the address
  // alone, made a web address, quoted as one argument.
  CopyInX("   www.example.org more words");
  CollectedIs(collect, expected += "   www.example.org more words\r\n");
  CopyInX("   www.example.org more words");
  CollectedIs(collect, expected += "   www.example.org more words\r\n");
  launched.push_back(std::string(kRecorder) + "\"http://www.example.org\"");
  LaunchesAre(launched);

  // Cut at the tab; a line end from X comes as CR LF.
  CopyInX("http://x.org/a\tb\nmore");
  CollectedIs(collect, expected += "http://x.org/a\tb\r\nmore\r\n");
  launched.push_back(std::string(kRecorder) + "\"http://x.org/a\"");
  LaunchesAre(launched);

  // The planted program never runs: the browser gets the address.
  CopyInX("www.evil.com");
  CollectedIs(collect, expected += "www.evil.com\r\n");
  launched.push_back(std::string(kRecorder) + "\"http://www.evil.com\"");
  LaunchesAre(launched);

  // A double quote, a backslash (also the last character, which would make
  // the closing quote part of the argument): collected, never opened. A
  // text ending in a line end is one line.
  for (const char* refused : {"http://x.org/\"q", "http://x.org/..\\..\\planted.exe", "http://x.org/a\\"}) {
    CopyInX(refused);
    CollectedIs(collect, expected += std::string(refused) + "\r\n");
  }
  CopyInX("ends with newline\n");
  CollectedIs(collect, expected += "ends with newline\r\n");

  // Keep: a Windows program copies text, another an image; both are on the
  // clipboard then, the text exactly, for Windows and for X.
  const std::wstring unicode = L"h\u00e9llo \u4e2d";
  ASSERT_EQ(0, RunPeer("text \"" + Utf8(unicode) + "\""));
  char ansi[64] = {};
  WideCharToMultiByte(CP_ACP, 0, unicode.c_str(), -1, ansi, sizeof(ansi), nullptr, nullptr);
  CollectedIs(collect, expected += std::string(ansi) + "\r\n");
  DibPicture picture = NewPicture(8, 4, 24);
  for (int x = 0; x < 8; ++x) picture.Set(x, x % 4, 0x3080F0);
  const std::vector<uint8_t> dib = PackedDib(picture);
  const std::string dibFile = root_ + "\\image.dib";
  WriteFileText(dibFile, std::string(dib.begin(), dib.end()));
  ASSERT_EQ(0, RunPeer("write \"" + dibFile + "\""));
  const std::string wide(reinterpret_cast<const char*>(unicode.c_str()), unicode.size() * sizeof(wchar_t));
  // Awaited without opening the clipboard: the program tries once per
  // change, and a reader holding it open then would stop the put-back.
  EXPECT_TRUE(WaitFor([] {
    return IsClipboardFormatAvailable(CF_TEXT) && IsClipboardFormatAvailable(CF_UNICODETEXT);
  }, 10000)) << "the kept text is not back";
  EXPECT_EQ(0, RunPeer("unicode \"" + root_ + "\\unicode.bin\""));
  EXPECT_EQ(wide, ReadFileText(root_ + "\\unicode.bin"));
  EXPECT_EQ(0, RunPeer("ansi \"" + root_ + "\\ansi.bin\""));
  EXPECT_EQ(std::string(ansi), ReadFileText(root_ + "\\ansi.bin"));
  EXPECT_EQ(0, RunPeer("read \"" + root_ + "\\read.dib\""));
  EXPECT_EQ(std::string(dib.begin(), dib.end()), ReadFileText(root_ + "\\read.dib").substr(0, dib.size()));
  ASSERT_TRUE(RunUnix("/usr/bin/python3 " + UnixArg(TestSourcePath("app/mainwindow/x_clipboard.py")) +
                      " targets " + UnixArg(root_ + "\\targets.txt")));
  const std::string targets = ReadFileText(root_ + "\\targets.txt");
  EXPECT_NE(std::string::npos, targets.find("image/bmp")) << targets;
  EXPECT_NE(std::string::npos, targets.find("UTF8_STRING")) << targets;

  // The put-back added no line: the next copy (from Windows again) is the
  // next line.
  ASSERT_EQ(0, RunPeer("text \"after keep\""));
  CollectedIs(collect, expected += "after keep\r\n");
  LaunchesAre(launched);
  Stop();

  // A collect file in a folder that is gone is passed over; the rest works.
  const std::string missing = root_ + "\\gone\\collect.txt";
  ASSERT_NO_FATAL_FAILURE(Start(missing));
  // Changes that come within the program's settle time are one change to it
  // (a burst is looked at once, as it stands at its end), and the first
  // change after the start opens nothing: the second copy waits past that
  // time. A program too slow to look in between took both as one: then one
  // more copy is the second change.
  ASSERT_EQ(0, RunPeer("text www.example.net"));
  Sleep(250);
  ASSERT_EQ(0, RunPeer("text www.example.net"));
  launched.push_back(std::string(kRecorder) + "\"http://www.example.net\"");
  if (!WaitFor([&] { return Launches() == launched; }, 10000)) {
    std::printf("the two copies were looked at as one change; copied once more\n");
    ASSERT_EQ(0, RunPeer("text www.example.net"));
  }
  LaunchesAre(launched);
  EXPECT_FALSE(FolderExists(root_ + "\\gone"));
  Stop();

  // No browser known (no ".htm" association, as in a fresh prefix; this
  // prefix is the test's own): each address goes to its scheme's registered
  // program as its one argument, the scheme written lower-case; texts that
  // reach the planted program as a path, or name a variable, open nothing.
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Classes\\.htm");
  HKEY htm = nullptr;
  ASSERT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, ".htm", 0, KEY_READ, &htm));
  ASSERT_NO_FATAL_FAILURE(CopyInX("before the third start"));
  const std::string plain = root_ + "\\plain.txt";
  ASSERT_NO_FATAL_FAILURE(Start(plain));
  expected.clear();
  const char* texts[] = {"the first change opens nothing", "http://x.org/..\\..\\planted.exe",
                         "www.x.org\\..\\planted.exe", "HTTP://x.org/%COMSPEC%", "HTTP://x.org/a b",
                         "Ftp.x.org"};
  for (const char* text : texts) {
    CopyInX(text);
    CollectedIs(plain, expected += std::string(text) + "\r\n");
  }
  launched.push_back(std::string(kRecorder) + "\"http://x.org/a\"");
  launched.push_back(std::string(kRecorder) + "\"ftp://Ftp.x.org\"");
  LaunchesAre(launched);
  Stop();
  for (const std::string& line : Launches()) EXPECT_EQ(0u, line.rfind(kRecorder, 0)) << line;
}

}  // namespace
