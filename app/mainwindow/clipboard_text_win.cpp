// The clipboard text watcher: keeps the last copied text when something
// else replaces it, collects every copied text in a file, and opens copied
// web addresses in the browser. Runs after each clipboard change.
#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/mainwindow/clipboard_text.h"
#include "app/mainwindow/clipboard_text_win.h"
#include "app/mainwindow/default_browser_win.h"
#include "app/mainwindow/main_window_shared_win.h"
#include "app/mainwindow/main_window_win.h"
#include "app/records/program_records.h"
#include "app/records/settings_report_win.h"
#include "framework/app/app_win.h"

namespace {

constexpr uint16_t kCollectFailedText = 10262;

// The last texts seen, with their terminators; empty until one was seen.
std::string gKeptText;
std::wstring gKeptUnicode;
int gChanges = 0;
// The sequence number of the clipboard after our own put-back: that change
// is ours and not the user's.
DWORD gOwnSequence = 0;
bool gPutBack = false;

// The clipboard's text, copied out; empty without one.
std::string ReadText() {
  HANDLE data = GetClipboardData(CF_TEXT);
  const char* text = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
  if (!text) return std::string();
  const std::string copy(text, strnlen(text, GlobalSize(data)));
  GlobalUnlock(data);
  return copy;
}

std::wstring ReadUnicode() {
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const wchar_t* text = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
  if (!text) return std::wstring();
  const std::wstring copy(text, wcsnlen(text, GlobalSize(data) / sizeof(wchar_t)));
  GlobalUnlock(data);
  return copy;
}

// Gives bytes (terminator included) to the open clipboard as format.
bool PutBack(UINT format, const void* bytes, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  void* to = block ? GlobalLock(block) : nullptr;
  if (!to) {
    if (block) GlobalFree(block);
    return false;
  }
  memcpy(to, bytes, size);
  GlobalUnlock(block);
  if (SetClipboardData(format, block)) return true;
  GlobalFree(block);
  return false;
}

// Appends the line whole or not at all: a write the disk cut short is taken
// back, so that the next line does not start inside it. 0, or the system's
// reason.
DWORD AppendWholeLine(HANDLE file, const std::string& line) {
  LARGE_INTEGER end = {};
  if (!SetFilePointerEx(file, LARGE_INTEGER{}, &end, FILE_END)) return GetLastError();
  DWORD written = 0;
  const bool wrote = WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr) != FALSE;
  if (wrote && written == line.size()) return 0;
  // A short write that reports no error is the disk running full.
  const DWORD error = wrote ? ERROR_DISK_FULL : GetLastError();
  if (SetFilePointerEx(file, end, nullptr, FILE_BEGIN)) SetEndOfFile(file);
  return error;
}

void Collect(const std::string& text) {
  // Written where the file ends (not appended blindly), so that a cut line
  // can be taken back.
  HANDLE file = CreateFileA(gOptions.szCBText, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened (a folder that is gone) is passed over.
  if (file == INVALID_HANDLE_VALUE) return;
  std::string line = text.substr(0, CollectedLength(text.c_str()));
  line += "\r\n";
  const DWORD error = AppendWholeLine(file, line);
  CloseHandle(file);
  // Said once a session: every later copy would say it again while the
  // disk stays full.
  static bool told = false;
  if (error == 0 || told) return;
  told = true;
  ShowProgramBox(kCollectFailedText, kBoxError, gOptions.szCBText, SystemErrorText(error).c_str());
}

// The address is only ever an argument: of the default browser, or of the
// program the system registered for its scheme. Handed to the shell as a
// file, a text such as "http://x.org/..\..\windows\system32\x.exe" would
// run that program when no browser is known.
void Launch(const std::string& text) {
  char address[kMaxWebAddress + 1];
  if (!WebAddressOf(text.c_str(), address)) return;
  if (gszDefaultBrowser[0]) {
    // One argument: a strict address holds no quote, backslash or blank.
    const std::string quoted = std::string("\"") + address + "\"";
    ShellExecuteA(ghwndMain, "open", gszDefaultBrowser, quoted.c_str(), nullptr, SW_SHOWNORMAL);
    return;
  }
  SHELLEXECUTEINFOA start = {};
  start.cbSize = sizeof(start);
  // The class's own command takes the address as its argument; the address
  // is never looked for as a file, and nothing in it is expanded.
  start.fMask = SEE_MASK_CLASSNAME | SEE_MASK_FLAG_NO_UI;
  start.hwnd = ghwndMain;
  start.lpVerb = "open";
  start.lpFile = address;
  start.lpClass = strncmp(address, "ftp:", 4) == 0 ? "ftp" : "http";
  start.nShow = SW_SHOWNORMAL;
  ShellExecuteExA(&start);
}

}  // namespace

bool OnClipboardUpdate() {
  // The change our own put-back made is no change of the user's.
  if (gPutBack && GetClipboardSequenceNumber() == gOwnSequence) return true;
  if (!OpenClipboard(ghwndMain)) return false;
  ++gChanges;
  const bool hasText = IsClipboardFormatAvailable(CF_TEXT) != FALSE;
  const bool hasUnicode = IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
  const std::string text = hasText ? ReadText() : std::string();
  bool putBack = false;
  if (gOptions.iPreserveText) {
    // Each half kept when offered, else given back when one was kept; the
    // system derives the OEM text itself.
    if (hasText) gKeptText = text;
    else if (!gKeptText.empty()) putBack |= PutBack(CF_TEXT, gKeptText.c_str(), gKeptText.size() + 1);
    if (hasUnicode) gKeptUnicode = ReadUnicode();
    else if (!gKeptUnicode.empty())
      putBack |= PutBack(CF_UNICODETEXT, gKeptUnicode.c_str(), (gKeptUnicode.size() + 1) * sizeof(wchar_t));
  }
  // Closed before the file and the browser: a held clipboard blocks every
  // other program.
  CloseClipboard();
  if (putBack) {
    gOwnSequence = GetClipboardSequenceNumber();
    gPutBack = true;
  }
  if (text.empty()) return true;
  if (gOptions.iCollectText) Collect(text);
  // Addresses open from the second change after the start on.
  if (gOptions.iLaunchHL && gChanges >= 2) Launch(text);
  return true;
}
