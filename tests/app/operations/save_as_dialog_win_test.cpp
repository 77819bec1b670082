// Save As answered by a user typing a name: where the dialog opens, which
// format it offers, what it remembers, and the file the save then writes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <string>

#include "app/document/history.h"
#include "app/operations/image_operations.h"
#include "app/operations/save_as_dialog.h"
#include "app/records/program_records.h"
#include "app/templates/text_template.h"
#include "tests/support/file_dialog_win.h"
#include "tests/support/modal_watchdog.h"
#include "tests/support/test_paths.h"

namespace {

struct Typist {
  std::string name = "typed";
  std::string firstField;
  volatile bool done = false;
};

// Reads the name the dialog offers, types the typist's name and presses OK.
DWORD WINAPI TypeName(LPVOID parameter) {
  Typist* typist = static_cast<Typist*>(parameter);
  for (int i = 0; i < 3000 && !typist->done; ++i) {
    HWND dialog = FindOwnFileDialog();
    if (!dialog) {
      Sleep(10);
      continue;
    }
    char field[MAX_PATH] = {};
    for (int j = 0; j < 300 && !GetDlgItemTextA(dialog, kFileDialogNameField, field, sizeof(field)); ++j)
      Sleep(10);
    typist->firstField = field;
    SetDlgItemTextA(dialog, kFileDialogNameField, typist->name.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    return 0;
  }
  return 0;
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
  return text;
}

// Runs `dialog` while a typist answers the file dialog with `name`.
template <class Dialog>
void WhileTyping(const std::string& name, std::string* offered, Dialog dialog) {
  Typist typist;
  typist.name = name;
  HANDLE thread = CreateThread(nullptr, 0, TypeName, &typist, 0, nullptr);
  dialog();
  typist.done = true;
  WaitForSingleObject(thread, 10000);
  CloseHandle(thread);
  *offered = typist.firstField;
}

std::string RunDialog(const ProfileRecord& profile, std::string* offered) {
  const char* path = nullptr;
  WhileTyping("typed", offered, [&] { path = SaveImageAsDialog(&profile); });
  return path ? path : "";
}

// A folder without the files the typist's names give, so that no overwrite
// prompt left by an earlier run stops the dialog.
std::string Folder(const char* name, std::initializer_list<const char*> leftovers) {
  const std::string folder = HostPathToLocal(TestOutputPath(name));
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const char* leftover : leftovers) DeleteFileA((folder + "\\" + leftover).c_str());
  return folder;
}

TEST(SaveAsDialog, OpensWhereTheImageCameFromAndRemembersOnlyTheUsersChoice) {
  CModalWatchdogPause dialogsAreExpected;
  ClearHistory();
  CImage* image = new CImage;
  ASSERT_TRUE(image->Create(12, 8, 24, 0));
  image->SelectAll();
  ASSERT_EQ(AddToHistory(image, "shot", 0), 0);

  // A captured image: the remembered folder and format (PNG), both updated.
  const std::string saves = Folder("saveas", {"typed.png", "pct_100%_x.png", "rep%Nort.png"});
  snprintf(gOptions.szSaveAsPath, sizeof(gOptions.szSaveAsPath), "%s", saves.c_str());
  gOptions.iSaveAsType = 4;
  gbLoadedFromFile = 0;
  ProfileRecord profile = {};
  snprintf(profile.szDefSaveName, sizeof(profile.szDefSaveName), "default name");
  std::string offered;
  const std::string chosen = RunDialog(profile, &offered);
  EXPECT_EQ(offered, "default name");
  ASSERT_EQ(Lower(chosen), Lower(saves + "\\typed.png"));
  EXPECT_EQ(Lower(gOptions.szSaveAsPath), Lower(saves + "\\"));
  EXPECT_EQ(gOptions.iSaveAsType, 4);
  ASSERT_EQ(SaveImageFile(&profile, chosen.c_str()), 0u);
  CRaster back;
  EXPECT_TRUE(back.Load(chosen.c_str(), RASTER_FORMAT_PNG));

  // Save As writes the very name typed: a "%" in it is no placeholder, and
  // the running number stays where it was. The program's own expansion is
  // in place, so that a name taken for a template would show.
  gOptions.iPrtNumber = 5;
  for (const char* typed : {"pct_100%_x.png", "rep%Nort.png"}) {
    SCOPED_TRACE(typed);
    OperationError saved = 1;
    WhileTyping(typed, &offered, [&] { saved = SaveImageAs(&profile, &profile); });
    EXPECT_EQ(saved, 0u);
    EXPECT_TRUE(back.Load((saves + "\\" + typed).c_str(), RASTER_FORMAT_PNG));
  }
  EXPECT_EQ(gOptions.iPrtNumber, 5);

  // An opened JPEG: its own folder and format, nothing remembered.
  const std::string opened = Folder("opened", {"typed.jpg"});
  snprintf(gOptions.szLoadPath, sizeof(gOptions.szLoadPath), "%s", opened.c_str());
  snprintf(gOptions.szLoadExt, sizeof(gOptions.szLoadExt), "jpeg");
  gbLoadedFromFile = 1;
  gOptions.iSaveAsType = 2;
  ProfileRecord plain = {};
  EXPECT_EQ(Lower(RunDialog(plain, &offered)), Lower(opened + "\\typed.jpg"));
  EXPECT_EQ(offered, "");
  EXPECT_EQ(gOptions.iSaveAsType, 2);
  EXPECT_EQ(Lower(gOptions.szSaveAsPath), Lower(saves + "\\"));
  ClearHistory();
}

}  // namespace
