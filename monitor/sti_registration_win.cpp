// Vigilbox's part with the still-image service: its registration as the
// launch application "Brightwarden", and what the event monitor tells it
// about the event it was started for.
#include "monitor/vigilbox_win.h"

#include <sti.h>

namespace {

constexpr DWORD kStiVersion = 2;
constexpr UINT kNotRegisteredString = 40019;
constexpr DWORD kDeviceValueBytes = 256;

// The still-image object, released when it goes.
class CStillImage {
 public:
  CStillImage() {
    if (StiCreateInstanceW(GetModuleHandleA(nullptr), kStiVersion, &sti_, nullptr) != S_OK)
      sti_ = nullptr;
  }
  ~CStillImage() {
    if (sti_) sti_->Release();
  }
  CStillImage(const CStillImage&) = delete;
  CStillImage& operator=(const CStillImage&) = delete;
  IStillImageW* Get() const { return sti_; }

 private:
  IStillImageW* sti_ = nullptr;
};

WCHAR* AppName() {
  static WCHAR name[] = L"Brightwarden";
  return name;
}

// The device's TWAIN data-source name, a wide string as the service keeps
// it, in the narrow code page the records were written in.
void ReadDeviceSource(IStillImageW* sti, WCHAR* device) {
  WCHAR valueName[] = L"TwainDS";
  WCHAR value[kDeviceValueBytes / sizeof(WCHAR) + 1] = {};
  DWORD type = 0, size = kDeviceValueBytes;
  BYTE* data = reinterpret_cast<BYTE*>(value);
  if (FAILED(sti->GetDeviceValue(device, valueName, &type, data, &size)) || type != REG_SZ)
    return;
  value[(size < kDeviceValueBytes ? size : kDeviceValueBytes) / sizeof(WCHAR)] = L'\0';
  if (!WideCharToMultiByte(CP_ACP, 0, value, -1, gszTwainDS, sizeof gszTwainDS, nullptr, nullptr))
    gszTwainDS[0] = '\0';
}

bool ReadLaunchInformation(IStillImageW* sti) {
  WCHAR device[MAX_PATH] = {}, event[MAX_PATH] = {};
  DWORD code = 0;
  if (FAILED(sti->GetSTILaunchInformation(device, &code, event))) return false;
  device[MAX_PATH - 1] = event[MAX_PATH - 1] = L'\0';
  ReadDeviceSource(sti, device);
  if (!WideCharToMultiByte(CP_ACP, 0, event, -1, gszEvent, sizeof gszEvent, nullptr, nullptr))
    gszEvent[0] = '\0';
  return true;
}

// The registered command line starts with the path in double quotes: the
// event monitor starts the line as it stands, and an unquoted path with a
// blank ("C:\Program Files\...") would run "C:\Program.exe" with our
// arguments. Registering on every start also replaces an unquoted
// registration that an earlier version left.
bool RegisterModule(IStillImageW* sti) {
  const DWORD length = GetModuleFileNameA(nullptr, gszModulePath, sizeof gszModulePath);
  if (length == 0 || length >= sizeof gszModulePath) return false;
  WCHAR path[MAX_PATH + 2] = L"\"";
  const int converted = MultiByteToWideChar(CP_ACP, 0, gszModulePath, -1, path + 1, MAX_PATH);
  if (converted <= 0) return false;
  path[converted] = L'"';
  path[converted + 1] = L'\0';
  return SUCCEEDED(sti->RegisterLaunchApplication(AppName(), path));
}

}  // namespace

bool RegisterStiLaunchApp() {
  CStillImage sti;
  if (!sti.Get()) return false;
  // Asked first: started for an event, a registration the user has no
  // rights for would otherwise show its box before every scan.
  const bool forEvent = ReadLaunchInformation(sti.Get());
  if (!RegisterModule(sti.Get()) && !forEvent)
    ShowStringMessage(kNotRegisteredString, MB_ICONEXCLAMATION);
  return forEvent;
}

void UnregisterStiLaunchApp() {
  CStillImage sti;
  if (sti.Get()) sti.Get()->UnregisterLaunchApplication(AppName());
}

void ShowStringMessage(UINT id, UINT type) {
  char text[1024];
  if (LoadStringA(ghInstance, id, text, sizeof text) <= 0) return;
  MessageBoxA(nullptr, text, "Brightwarden", type);
}
