// Opening the compiled help file at a topic.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "framework/text/text_utils.h"
#include "framework/ui/dialog_helpers_win.h"
#include "framework/ui/ui_kit_win.h"
#include "framework/ui/ui_messages.h"

namespace {

constexpr uint16_t kHelpTexts = 61447;  // 0 no viewer, 1 file missing

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// "C:\..." or "\\server\...": a path that names its folder itself.
bool IsAbsolutePath(const char* path) {
  const bool drive = ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' &&
                     (path[2] == '\\' || path[2] == '/');
  return drive || (path[0] == '\\' && path[1] == '\\');
}

// A topic goes into the viewer's command line inside the file's quotes:
// only the characters of the help file's page names pass, so no topic can
// end the quotes or add arguments.
bool IsPlainTopic(const char* topic) {
  for (const char* c = topic; *c; ++c) {
    const bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
    if (!letter && !strchr("_-./#", *c)) return false;
  }
  return true;
}

const char* const kRequestTopics[] = {nullptr, "", "About"};

}  // namespace

const char* HelpRequestTopicName(WPARAM index, const char* current) {
  if (index >= sizeof(kRequestTopics) / sizeof(kRequestTopics[0])) return nullptr;
  return index == kHelpCurrentTopic ? current : kRequestTopics[index];
}

int CUiKit::ShowHelp(const char* helpFile, const char* topic) {
  if (!helpFile || !StrEndsWithI(helpFile, ".chm")) return kHelpNotChm;
  char path[MAX_PATH];
  // A bare name is the program's own file: the folder the program was
  // started from is never asked, so a file placed there cannot stand in
  // for the manual. The viewer gets the whole path.
  const char* folder = IsAbsolutePath(helpFile) ? "" : m_install.szProgramFolder;
  const char* separator = folder[0] ? "\\" : "";
  int length = snprintf(path, sizeof(path), "%s%s%s", folder, separator, helpFile);
  if (length < 0 || length >= MAX_PATH || !IsAbsolutePath(path)) {
    // A path that would not fit is never cut.
    char full[2 * MAX_PATH + 2];
    snprintf(full, sizeof(full), "%s%s%s", folder, separator, helpFile);
    ShowMessageText(nullptr, m_szProductName, kHelpTexts, 1, kBoxError, 0, full);
    return kHelpMissing;
  }
  if (!Exists(path)) {
    ShowMessageText(nullptr, m_szProductName, kHelpTexts, 1, kBoxError, 0, path);
    return kHelpMissing;
  }
  char shortPath[MAX_PATH];
  DWORD shortLength = GetShortPathNameA(path, shortPath, sizeof(shortPath));
  if (shortLength > 0 && shortLength < sizeof(shortPath)) snprintf(path, sizeof(path), "%s", shortPath);
  char viewer[MAX_PATH] = {};
  INT_PTR found = reinterpret_cast<INT_PTR>(FindExecutableA(path, nullptr, viewer));
  if (found == SE_ERR_NOASSOC || found <= 32 || !viewer[0]) {
    if (found == SE_ERR_FNF || found == SE_ERR_PNF) {
      ShowMessageText(nullptr, m_szProductName, kHelpTexts, 1, kBoxError, 0, path);
      return kHelpMissing;
    }
    ShowMessageText(nullptr, m_szProductName, kHelpTexts, 0, kBoxError, 0, helpFile);
    return kHelpNoViewer;
  }
  char parameter[3 * MAX_PATH];
  if (topic && topic[0] && IsPlainTopic(topic))
    snprintf(parameter, sizeof(parameter), "\"%s::/%s\"", path, topic);
  else
    snprintf(parameter, sizeof(parameter), "\"%s\"", path);
  INT_PTR started = reinterpret_cast<INT_PTR>(
      ShellExecuteA(nullptr, nullptr, viewer, parameter, nullptr, SW_SHOWNORMAL));
  if (started <= 32) {
    ShowMessageText(nullptr, m_szProductName, kHelpTexts, 0, kBoxError, 0, helpFile);
    return kHelpStartFailed;
  }
  return kHelpShown;
}

void RequestDialogHelp(HelpRequestTopic topic) {
  HWND main = gUiKit.FirstWindowHandle();
  if (main) PostMessageA(main, MSG_HELP_REQUEST, topic, 0);
}
