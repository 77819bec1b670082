// Sending the current image: its file is written under the profile's send
// name, then handed to the chosen destination by the destination's kind.
#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>

#include "app/document/history.h"
#include "app/host/command_ids.h"
#include "app/host/main_window_handle_win.h"
#include "app/host/main_window_host.h"
#include "app/operations/image_operations.h"
#include "app/operations/operation_launch.h"
#include "app/records/program_records.h"
#include "app/sendto/send_to_list_win.h"
#include "app/sendto/send_to_win.h"
#include "framework/app/app_win.h"

namespace {

const char kAskForDestination[] = "<Ask for destination>";
const char kDefaultSendName[] = "Brightwarden.bmp";
const char* const kImageExtensions[] = {"BMP", "GIF", "JPG", "PNG", "TIF", "OPT"};
constexpr OperationError kTempFileFailed = OperationCode(OpSend, ErrTempFile);

bool HasImageExtension(const char* name) {
  const size_t length = strlen(name);
  if (length < 3) return false;
  for (const char* extension : kImageExtensions)
    if (_stricmp(name + length - 3, extension) == 0) return true;
  return false;
}

// The file the image is sent as: the profile's name (".opt" added to the
// record when it names no image type, so that the save picks the smaller
// of JPEG and PNG), expanded once, in the temporary folder unless it is a
// full path. A numbered name takes the next number where a file of that
// name is there: an editor may have opened, and saved, an earlier one.
OperationError SendFilePath(ProfileRecord* profile, char path[MAX_PATH]) {
  char* field = profile->szDSFname;
  const char* name = kDefaultSendName;
  if (field[0]) {
    const size_t length = strnlen(field, sizeof(profile->szDSFname));
    if (!HasImageExtension(field)) {
      if (length + sizeof(".opt") > sizeof(profile->szDSFname)) return kTempFileFailed;
      memcpy(field + length, ".opt", sizeof(".opt"));
    }
    name = field;
  }
  char folder[MAX_PATH];
  const DWORD n = GetTempPathA(sizeof(folder), folder);
  if (n == 0 || n >= sizeof(folder)) return kTempFileFailed;
  char expanded[MAX_PATH];
  if (!ExpandSaveFileName(name, kNameAsItStands, expanded, sizeof(expanded), folder))
    return kTempFileFailed;
  if (!PathIsRelativeA(expanded)) {
    snprintf(path, MAX_PATH, "%s", expanded);
    return 0;
  }
  if (snprintf(path, MAX_PATH, "%s%s", folder, expanded) >= MAX_PATH) return kTempFileFailed;
  return 0;
}

// The send-to popup at the cursor; null when dismissed or shown nowhere
// (only the user interface thread can show it).
const char* AskForDestination() {
  POINT cursor = {};
  GetCursorPos(&cursor);
  const int choice = gApp.ShowPopupMenu(kMenuSendTo, &cursor);
  if (choice < kFirstSendToId || choice >= kFirstSendToId + kMaxSendTo) return nullptr;
  return GetSendToName(choice - kFirstSendToId);
}

// The editor is a program the user chose: an existing ".exe" named by its
// whole local path. A bare name would be looked for (the current folder
// among the places), and a script or a document would start whatever
// opens it. Its folder, the editor's own, is where it starts.
bool EditorFolder(const char* editor, char folder[MAX_PATH]) {
  const size_t length = strnlen(editor, MAX_PATH);
  const bool drive = ((editor[0] | 0x20) >= 'a' && (editor[0] | 0x20) <= 'z') &&
                     editor[1] == ':' && editor[2] == '\\';
  if (!drive || length >= MAX_PATH || length < 8 || _stricmp(editor + length - 4, ".exe") != 0)
    return false;
  const DWORD attributes = GetFileAttributesA(editor);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  const size_t cut = size_t(strrchr(editor, '\\') - editor);
  const size_t kept = cut > 2 ? cut : 3;  // "C:\" keeps its backslash
  memcpy(folder, editor, kept);
  folder[kept] = '\0';
  return true;
}

OperationError StartEditor(const ProfileRecord& profile, const char* path) {
  if (!profile.szDEEditor[0]) return OperationCode(OpSend, ErrNoEditor);
  char folder[MAX_PATH];
  if (!EditorFolder(profile.szDEEditor, folder)) return OperationCode(OpSend, ErrBadEditor);
  // Quoted: a path with a space is one argument.
  char parameters[MAX_PATH + 3];
  snprintf(parameters, sizeof(parameters), "\"%s\"", path);
  const INT_PTR started = reinterpret_cast<INT_PTR>(
      ShellExecuteA(ghwndMain, nullptr, profile.szDEEditor, parameters, folder, SW_SHOW));
  return started <= 32 ? OperationCode(OpSend, ErrBadEditor) : 0;
}

OperationError Deliver(const ProfileRecord& profile, const SendToEntry& entry, const char* path) {
  switch (entry.iKind) {
    case kSendToShellItem:
      return SendFileToShellTarget(path, entry.szName) != kShellDropped
                 ? OperationCode(OpSend, ErrSendFailed)
                 : 0;
    case kSendToEditor: return StartEditor(profile, path);
    default: {
      const OperationError result =
          SendToWordProcessor(path) != 0 ? OperationCode(OpSend, ErrWordDde) : 0;
      DeleteFileA(path);
      return result;
    }
  }
}

}  // namespace

OperationError SendImageToDestination(ProfileRecord* profile, const char* name) {
  CImage* image = GetHistoryImage(giCurrentImage);
  if (!IsHistoryIndexValid(giCurrentImage) || !image) return OperationCode(OpSend, ErrNoImage);
  if (!name) {
    name = profile->szDSTarget;
    if (_stricmp(name, kAskForDestination) == 0 && !(name = AskForDestination())) return 0;
  }
  const int32_t index = FindSendToEntry(name);
  if (index < 0) return OperationCode(OpSend, ErrNoDestination);
  char path[MAX_PATH];
  if (OperationError failed = SendFilePath(profile, path)) return failed;

  // The sent copy is no new home for the image: its name comes back and
  // only a delivered image counts as unchanged.
  const uint8_t changed = gbImageChanged;
  char ownName[kImageNameChars];
  memcpy(ownName, image->szName, sizeof(ownName));
  if (SaveImageFileExpanded(profile, path) != 0) {
    gbImageChanged = changed;
    return kTempFileFailed;
  }
  CImage* saved = GetHistoryImage(giCurrentImage);
  char sent[MAX_PATH];
  snprintf(sent, sizeof(sent), "%s", saved->szName);
  memcpy(saved->szName, ownName, sizeof(ownName));
  UpdateMainWindowTitle(saved->szName);
  if (gMainWindowHost.pfnUpdateStatusBar) gMainWindowHost.pfnUpdateStatusBar(0);

  const OperationError result = Deliver(*profile, gaSendTo[index], sent);
  gbImageChanged = result == 0 ? 0 : changed;
  return result;
}
