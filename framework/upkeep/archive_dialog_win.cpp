// Dialog 50103 "Archive Configuration": automatic archiving and its
// interval, the copies to keep, the folder, and "Archive now!".
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <ctime>

#include "framework/ui/dialog_helpers_win.h"
#include "framework/app/app_win.h"
#include "framework/upkeep/config_archive_win.h"
#include "framework/upkeep/config_backup_win.h"

namespace {

constexpr uint16_t kArchiveTexts = 61455;
enum : int { kTextChooseFolder = 0, kTextArchived = 1, kTextNeedFolder = 2, kTextNotWritten = 3 };
constexpr unsigned kDoneStyle = 276;  // asterisk, OK, bold heading

// The interval field and its days label are enabled only while the automatic box is checked; this
// runs at start and on each click of the box.
void EnableInterval(HWND dialog) {
  EnableDlgItem(IsDlgItemChecked(dialog, kIdArchiveAutomatic), dialog, kIdArchiveInterval,
                kIdArchiveDays, 0);
}

void InitDialog(HWND dialog) {
  PrepareDialog(dialog);
  // Reading the file first makes the fields show the stored settings rather than whatever the
  // in-memory record holds.
  LoadArchiveSettings();
  ArchiveSettingsRecord record = GetArchiveSettings();
  CheckDlgItem(dialog, kIdArchiveAutomatic, record.bEnabled ? BST_CHECKED : BST_UNCHECKED);
  EnableInterval(dialog);
  SetDlgItemInteger(dialog, kIdArchiveInterval, record.iIntervalDays);
  SetDlgItemInteger(dialog, kIdArchiveCopies, record.iCopies);
  // One less than the record's folder buffer, so the text read back in ReadFolder always fits with
  // its terminator.
  SendDlgItemMessageA(dialog, kIdArchiveFolder, EM_LIMITTEXT, sizeof(record.szFolder) - 1, 0);
  SetDlgItemTextA(dialog, kIdArchiveFolder, record.szFolder);
  // From here until Close or WM_DESTROY, an archive uses this dialog as the owner of what it
  // shows.
  SetArchiveDialog(dialog);
}

void ReadFolder(HWND dialog, char* folder, int size) {
  // Cleared first, so a failed read leaves an empty folder rather than stale bytes.
  folder[0] = '\0';
  GetDlgItemTextA(dialog, kIdArchiveFolder, folder, size);
}

int32_t ReadCopies(HWND dialog) {
  // Read within kArchiveCopiesMin..kArchiveCopiesMax; shared by "Archive now!" and OK.
  return GetDlgItemInteger(dialog, kIdArchiveCopies, kArchiveCopiesMin, kArchiveCopiesMax, false);
}

void Browse(HWND dialog) {
  const char* prompt = gStringTable.GetTextOrEmpty(kArchiveTexts, kTextChooseFolder);
  if (const char* folder = BrowseForFolder(prompt, BIF_RETURNONLYFSDIRS))
    SetDlgItemTextA(dialog, kIdArchiveFolder, folder);
}

void ArchiveNow(HWND dialog) {
  char folder[kPathChars];
  ReadFolder(dialog, folder, sizeof(folder));
  // The folder and count go into the in-memory record only; the file gets them only when the
  // archive succeeds and writes its time.
  SetArchiveTarget(folder, ReadCopies(dialog));
  // One archive at a time: a copy being written by the thread is not
  // written a second time over it.
  if (!TakeArchiveBusy()) {
    gApp.ShowMessageText(dialog, nullptr, kArchiveTexts, kTextNotWritten, kBoxError, 0);
    return;
  }
  // Runs on this thread and blocks until done; it also clears the busy flag taken above.
  int result = ArchiveConfigurationThread();
  if (result == kArchiveTooLarge) {
    ShowConfigurationTooLarge(dialog);
    return;
  }
  // The result picks its text: kArchiveDone 0 shows text 1 (archived), kArchiveNoFolder 1 shows
  // text 2, kArchiveNotWritten 2 shows text 3.
  gApp.ShowMessageText(dialog, nullptr, kArchiveTexts, result + 1,
                       result == kArchiveDone ? kDoneStyle : kBoxError, 0);
}

void Close(HWND dialog, int id) {
  SetArchiveDialog(nullptr);
  EndDialog(dialog, id);
}

void Accept(HWND dialog) {
  // Starting from the current record keeps fields the dialog does not show, such as the last
  // archive time.
  ArchiveSettingsRecord record = GetArchiveSettings();
  record.bEnabled = IsDlgItemChecked(dialog, kIdArchiveAutomatic) ? 1 : 0;
  record.iIntervalDays = GetDlgItemInteger(dialog, kIdArchiveInterval, kArchiveIntervalMin,
                                           kArchiveIntervalMax, false);
  record.iCopies = ReadCopies(dialog);
  ReadFolder(dialog, record.szFolder, sizeof(record.szFolder));
  // Automatic archiving needs a folder; the dialog stays open.
  if (record.bEnabled && !record.szFolder[0]) {
    gApp.ShowMessageText(dialog, nullptr, kArchiveTexts, kTextNeedFolder, kBoxError,
                         kIdArchiveFolder);
    return;
  }
  SaveArchiveSettings(record);
  // Its time already passed (a first setting, or a longer pause): archive now.
  if (IsArchiveDue(GetArchiveSettings(), int64_t(time(nullptr))) && TakeArchiveBusy())
    StartArchiveThread();
  Close(dialog, IDOK);
}

}  // namespace

INT_PTR CALLBACK ArchiveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(dialog);
      return FALSE;  // the focus is set
    case WM_DPICHANGED:
      FollowDpiChange(dialog, wParam, lParam);
      return TRUE;
    case WM_HELP:
      RequestDialogHelp(kHelpAboutTopic);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kIdArchiveAutomatic: EnableInterval(dialog); return TRUE;
        case kIdArchiveBrowse: Browse(dialog); return TRUE;
        case kIdArchiveNow: ArchiveNow(dialog); return TRUE;
        case IDOK: Accept(dialog); return TRUE;
        case IDCANCEL: Close(dialog, IDCANCEL); return TRUE;
        case IDHELP: RequestDialogHelp(kHelpAboutTopic); return TRUE;
      }
      break;
    case WM_DESTROY:
      // Cleared here as well, for a destruction that does not pass through Close.
      SetArchiveDialog(nullptr);
      break;
  }
  return FALSE;
}
