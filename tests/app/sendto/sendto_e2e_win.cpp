// Sending through Brightwarden.exe, each road to a stand-in for what lies
// outside the program: a recorder in "C:\Program Files\Ed Dir\" as the
// image editor, a DDE word processor of our own (and one that refuses),
// and a shell drop handler for ".bwtest" files behind a SendTo item. The
// files the destinations received are kept for sendto_oracle.py, which
// decodes them with PIL.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/records/program_records.h"
#include "app/records/settings_store.h"
#include "framework/settings/data_folder.h"
#include "tests/app/app_driver_win.h"
#include "tests/app/profiles/profile_test_records.h"
#include "tests/app/running_app_win.h"
#include "tests/support/test_paths.h"

namespace {

const char kEditor[] = "C:\\Program Files\\Ed Dir\\recorder.exe";
const char kHandlerClsid[] = "{6B1C6E2A-33B0-4D2E-9A51-0C7E3F1D2B33}";
const char kNotSent[] = "The image could not be sent!\n";
const char kWordFailed[] =
    "Unable to communicate with MS Word. Please make sure that \nMS Word is running and that "
    "there is an active document.";

void SetClassKey(const std::string& key, const char* name, const std::string& value) {
  HKEY handle = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &handle, nullptr));
  RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 DWORD(value.size() + 1));
  RegCloseKey(handle);
}

std::string SendToFolder() {
  char folder[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_SENDTO, nullptr, SHGFP_TYPE_CURRENT, folder);
  return folder;
}

// The name the shell shows for the SendTo item, which is the destination's name.
std::string TargetName() {
  SHFILEINFOA info = {};
  SHGetFileInfoA((SendToFolder() + "\\Test Target.bwtest").c_str(), 0, &info, sizeof(info),
                 SHGFI_DISPLAYNAME);
  return info.szDisplayName;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The word processor stand-in in one of its modes, for as long as it lives.
class CWordDouble {
 public:
  CWordDouble(const std::string& log, const char* mode) {
    DeleteFileA(log.c_str());
    DeleteFileA((log + ".ready").c_str());
    std::string line = "\"" + PathFromEnvironment("BW_WORD_DOUBLE") + "\" \"" + log + "\" " + mode;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    EXPECT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    EXPECT_TRUE(WaitFor([&] { return FileExists(log + ".ready"); }, 10000)) << mode;
  }
  ~CWordDouble() {
    if (!process_) return;
    TerminateProcess(process_, 0);
    WaitForSingleObject(process_, 5000);
    CloseHandle(process_);
  }
  CWordDouble(const CWordDouble&) = delete;
  CWordDouble& operator=(const CWordDouble&) = delete;

 private:
  HANDLE process_ = nullptr;
};

class SendToE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallProgram();
    MakeFolders("C:\\Program Files\\Ed Dir");
    ASSERT_TRUE(CopyFileA(PathFromEnvironment("BW_EDITOR_EXE").c_str(), kEditor, FALSE));
    MakeFolders("C:\\with space");
    // The handler under the key Wine reads for a file's drop target (the
    // extension's shell extension for IDropTarget) and under the one
    // Windows reads (the file type's DropHandler).
    SetClassKey(".bwtest", nullptr, "BWTest.Target");
    SetClassKey(".bwtest\\shellex\\{00000122-0000-0000-C000-000000000046}", nullptr, kHandlerClsid);
    SetClassKey("BWTest.Target\\shellex\\DropHandler", nullptr, kHandlerClsid);
    const std::string server = std::string("CLSID\\") + kHandlerClsid + "\\InprocServer32";
    SetClassKey(server, nullptr, PathFromEnvironment("BW_DROP_DLL"));
    SetClassKey(server, "ThreadingModel", "Apartment");
    MakeFolders(SendToFolder());
    WriteFileText(SendToFolder() + "\\Test Target.bwtest", "");
  }

  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = TestOutputPath(name);
    RemoveTree(root_);
    MakeFolders(root_ + "\\ticks");
    WriteInstallRecord(1326, root_ + "\\data", false);
    ASSERT_TRUE(SetDataFolder((root_ + "\\data").c_str()));
    InitProgramRecords();
    for (const char* variable : {"BW_EDITOR_LOG", "BW_DROP_LOG", "BW_DROP_EFFECT", "BW_COMMAND_LOG"})
      SetEnvironmentVariableA(variable, nullptr);
  }

  ProfileRecord Send(const char* name, const std::string& target, const std::string& file) {
    ProfileRecord p = Plain(name);
    OpenFile(&p, TestOutputPath("inputs\\picture.png"));
    p.ulSteps |= MakeStepMask(kStepSend, -1);
    snprintf(p.szDSTarget, sizeof p.szDSTarget, "%s", target.c_str());
    snprintf(p.szDSFname, sizeof p.szDSFname, "%s", file.c_str());
    return p;
  }
  void Store(const std::vector<ProfileRecord>& profiles) {
    for (const ProfileRecord& p : profiles) ASSERT_GE(AppendProfile(&p), 0) << p.szName;
  }
  void Start() { ASSERT_TRUE(program_.Start()) << "the main window did not show"; }

  // A copy of what a destination received, for the oracle.
  void Keep(const std::string& path) {
    static int kept = 0;
    const size_t dot = path.rfind('.');
    const std::string name = "sent" + std::to_string(++kept) + path.substr(dot);
    EXPECT_TRUE(CopyFileA(path.c_str(), (root_ + "\\" + name).c_str(), FALSE)) << path;
    std::string list = FileExists(root_ + "\\sent.txt") ? ReadFileText(root_ + "\\sent.txt") : "";
    WriteFileText(root_ + "\\sent.txt", list + name + "\n");
  }

  CRunningApp program_;
  std::string root_;
};

// The editor gets the file as one argument, spaces and all; without an
// editor the file is still written and the box says what is missing. A
// numbered name that is there already is left alone: the next number.
TEST_F(SendToE2E, EditorGetsTheFileAsOneArgument) {
  const std::string log = root_ + "\\editor.log";
  SetEnvironmentVariableA("BW_EDITOR_LOG", log.c_str());
  ProfileRecord edit = Send("Edit", "Image Editor", "C:\\with space\\shot.png");
  snprintf(edit.szDEEditor, sizeof edit.szDEEditor, "%s", kEditor);
  ProfileRecord numbered = Send("Edit Numbered", "Image Editor", root_ + "\\pic_%N.png");
  snprintf(numbered.szDEEditor, sizeof numbered.szDEEditor, "%s", kEditor);
  const std::string unsent = root_ + "\\no editor.png";
  Store({edit, numbered, Send("No Editor", "Image Editor", unsent)});
  gOptions.iPrtNumber = 5;
  ASSERT_TRUE(SerializeOptions(1));
  WriteFileText(root_ + "\\pic_0005.png", "kept");
  Start();
  // The editor's log counts once it can be read: a busy machine showed the
  // name a moment before the file opened.
  auto logged = [&] { return ReadFileText(log) != "<missing>"; };
  program_.Execute("Edit", logged);
  EXPECT_EQ("C:\\with space\\shot.png\n", ReadFileText(log));
  Keep("C:\\with space\\shot.png");
  program_.Execute("No Editor", [&] { return program_.HasBox(); });
  EXPECT_EQ(std::string(kNotSent) +
                "No image editing program specified. Please check the options.",
            program_.TakeBox());
  EXPECT_TRUE(FileExists(unsent));
  Keep(unsent);
  DeleteFileA(log.c_str());
  ASSERT_TRUE(WaitFor([&] { return !FileExists(log); }, 5000));
  program_.Execute("Edit Numbered", logged);
  EXPECT_EQ(root_ + "\\pic_0006.png\n", ReadFileText(log));
  EXPECT_EQ("kept", ReadFileText(root_ + "\\pic_0005.png"));
  program_.Quit();  // delivered: the image counts as unchanged
}

// "[FileNew]" only when the word processor lists fewer than two topics,
// then the picture's path byte for byte, the file there while the command
// arrives and gone afterwards. A refusal and a missing server are named.
TEST_F(SendToE2E, WordProcessorGetsANewDocumentOnlyWhenItHasNone) {
  const std::string picture = root_ + "\\word.png";
  // A path of 259 characters, the longest there is.
  const std::string deep = root_ + "\\" + std::string(259 - root_.size() - 10, 'd');
  MakeFolders(deep);
  const std::string longest = deep + "\\long.png";
  ASSERT_EQ(259u, longest.size());
  Store({Send("Word", "MS Word", picture), Send("Word Long", "MS Word", longest)});
  const std::string commands = root_ + "\\commands.log";
  SetEnvironmentVariableA("BW_COMMAND_LOG", commands.c_str());
  Start();
  const std::string fileNew("[FileNew]", 10);
  struct Case {
    const char* mode;
    const char* profile;
    const std::string& file;
    bool fileNew;
  };
  const Case cases[] = {{"topics0", "Word", picture, true},
                        {"topics1", "Word", picture, true},
                        {"topics2", "Word", picture, false},
                        {"topics2", "Word Long", longest, false},
                        {"refuse", "Word", picture, true}};
  for (const Case& c : cases) {
    const std::string log = root_ + "\\" + c.mode + "-" + std::to_string(c.file.size()) + ".log";
    CWordDouble word(log, c.mode);
    const bool refuses = std::string(c.mode) == "refuse";
    program_.Execute(c.profile, [&] {
      return refuses ? program_.HasBox()
                     : ReadFileText(log).find("\nfile ") != std::string::npos && !FileExists(c.file);
    });
    const std::string insert = "[InsertPicture (\"" + c.file + "\")]";
    std::string expected = "request Topics\n";
    if (c.fileNew) expected += "execute 10 " + fileNew + "\n";
    expected += "execute " + std::to_string(insert.size() + 1) + " " + insert + std::string(1, '\0') +
                "\nfile yes\n";
    EXPECT_EQ(expected, ReadFileText(log)) << c.mode << " " << c.profile;
    if (refuses) {
      EXPECT_EQ(kNotSent + std::string(kWordFailed), program_.TakeBox());
    }
    EXPECT_TRUE(WaitFor([&] { return !FileExists(c.file); }, 5000)) << "the file stayed";
    EXPECT_FALSE(program_.HasBox()) << c.mode;
  }
  // No server at all: the connection fails at once, not after the 5 s a
  // transaction may wait (a loaded machine takes a second to show the box).
  const size_t taken = Lines(ReadFileText(commands)).size();
  AppProcess second = StartApp("-EXECUTE Word");
  ASSERT_TRUE(WaitFor([&] { return Lines(ReadFileText(commands)).size() > taken; }, 15000));
  const DWORD start = GetTickCount();
  ASSERT_TRUE(WaitFor([&] { return program_.HasBox(); }, 10000));
  EXPECT_LT(GetTickCount() - start, 3000u) << "the failed connection took its time";
  WaitExit(&second, 10000, true);
  EXPECT_EQ(kNotSent + std::string(kWordFailed), program_.TakeBox());
  program_.Quit(true);
}

// Ctrl+T sends with the program's own settings: the drop handler gets the
// file through CF_HDROP, offered copy and link; "shot" names no image type
// and becomes "shot.opt" in the stored settings, saved in the temporary
// folder. The image keeps its own name.
TEST_F(SendToE2E, SendToItemReceivesTheFileAsADrop) {
  const std::string log = root_ + "\\drop.log";
  SetEnvironmentVariableA("BW_DROP_LOG", log.c_str());
  ProfileRecord settings = gProfileTemplate;
  snprintf(settings.szDSTarget, sizeof settings.szDSTarget, "%s", TargetName().c_str());
  snprintf(settings.szDSFname, sizeof settings.szDSFname, "shot");
  ASSERT_TRUE(SerializeProfile(1, kSysProfileSection, -1, &settings));
  ProfileRecord open = Plain("Open");
  OpenFile(&open, TestOutputPath("inputs\\picture.png"));
  Store({open});
  Start();
  const std::string title = "Brightwarden - " + TestOutputPath("inputs\\picture.png");
  program_.Execute("Open", [&] { return GetWindowTextLengthA(program_.Main()) > 20; });
  char text[512] = {};
  GetWindowTextA(program_.Main(), text, sizeof(text));
  ASSERT_EQ(title, text);
  ASSERT_TRUE(WaitProgramIdle(program_.Main()));
  ASSERT_TRUE(PressKeys(program_.Main(), "ctrl+t"));
  ASSERT_TRUE(WaitFor([&] { return ReadFileText(log).find("drop ") != std::string::npos; }, 10000));
  const std::vector<std::string> lines = Lines(ReadFileText(log));
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("enter 5", lines[0]) << "copy and link offered, not move";
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof(temp), temp);
  const std::string dropped = lines[1].substr(5);
  EXPECT_TRUE(dropped == std::string(temp) + "shot.png" || dropped == std::string(temp) + "shot.jpg")
      << dropped;
  Keep(dropped);
  GetWindowTextA(program_.Main(), text, sizeof(text));
  EXPECT_EQ(title, text) << "the image's name comes back after the send";
  program_.Quit();
  ProfileRecord stored;
  ASSERT_TRUE(SerializeProfile(0, kSysProfileSection, -1, &stored));
  EXPECT_STREQ("shot.opt", stored.szDSFname);
}

TEST_F(SendToE2E, RefusedDropAndUnknownNamesAreReported) {
  const std::string log = root_ + "\\drop.log";
  SetEnvironmentVariableA("BW_DROP_LOG", log.c_str());
  SetEnvironmentVariableA("BW_DROP_EFFECT", "0");
  Store({Send("Refused", TargetName(), root_ + "\\refused.png"),
         Send("Nowhere", "Nowhere", root_ + "\\nowhere.png")});
  Start();
  program_.Execute("Refused", [&] { return program_.HasBox(); });
  EXPECT_EQ(std::string(kNotSent) + "The image could not be sent to the selected destination.",
            program_.TakeBox());
  EXPECT_EQ("enter 5\nleave \n", ReadFileText(log));
  program_.Execute("Nowhere", [&] { return program_.HasBox(); });
  EXPECT_EQ(std::string(kNotSent) + "The selected destination does not exist.", program_.TakeBox());
  EXPECT_FALSE(FileExists(root_ + "\\nowhere.png"));
  program_.Quit(true);
}

// Asked for a destination, the user presses Escape: nothing is written and
// nothing reported; the chain goes on.
TEST_F(SendToE2E, EscapeOnTheDestinationPopupSendsNothing) {
  ProfileRecord ask = Send("Ask", "<Ask for destination>", root_ + "\\ask.png");
  ask.ulSteps |= MakeStepMask(kStepChain, -1);
  snprintf(ask.szDXProfile, sizeof ask.szDXProfile, "Tick");
  ProfileRecord tick = Plain("Tick");
  SaveTo(&tick, root_ + "\\ticks", "tick_%N");
  Store({ask, tick});
  Start();
  const DWORD process = program_.Process().dwProcessId;
  program_.Execute("Ask", [&] { return FindAppPopup(process) != nullptr; });
  ASSERT_NE(nullptr, FindAppPopup(process)) << "no destination popup";
  ASSERT_TRUE(PressKeys(program_.Main(), "Escape"));
  EXPECT_TRUE(WaitFor([&] { return FindAppPopup(process) == nullptr; }, 5000)) << "the popup stayed";
  ASSERT_TRUE(WaitFor([&] { return ListFiles(root_ + "\\ticks").size() == 1; }, 10000))
      << "the run did not go on";
  EXPECT_FALSE(FileExists(root_ + "\\ask.png"));
  EXPECT_FALSE(program_.HasBox());
}

}  // namespace
