// An sti.dll for the tests' copy of Vigilbox only (never the program
// folder's). Wine's still-image library has no event monitor and answers
// E_NOTIMPL to the launch information and to device values. This one hands
// out Wine's own object (loaded by its full path), all of its calls intact
// but those two, answered as a started event would: the launch information
// from the "/StiDevice:<name> /StiEvent:<GUID>" that the registered command
// line gives the started program, a device value from the device's
// DeviceData key (REG_SZ, UTF-16).
#include <windows.h>

#include <sti.h>

#include <cstring>
#include <string>

namespace {

// IStillImageW's calls by their place in its table.
constexpr int kTableSize = 18, kGetDeviceValue = 7, kGetLaunchInformation = 9;
using LaunchInformation = HRESULT(STDMETHODCALLTYPE*)(IStillImageW*, LPWSTR, DWORD*, LPWSTR);
void* gTable[kTableSize];
LaunchInformation gWineLaunchInformation;

// The word after the switch on this process's command line; "" without it.
std::wstring Argument(const wchar_t* name) {
  const std::wstring line = GetCommandLineW();
  const size_t at = line.find(name);
  if (at == std::wstring::npos) return L"";
  const size_t begin = at + wcslen(name);
  return line.substr(begin, line.find(L' ', begin) - begin);
}

HRESULT STDMETHODCALLTYPE GetLaunchInformation(IStillImageW* self, LPWSTR device, DWORD* code,
                                               LPWSTR event) {
  const std::wstring name = Argument(L"/StiDevice:"), guid = Argument(L"/StiEvent:");
  if (name.empty() || guid.empty()) return gWineLaunchInformation(self, device, code, event);
  lstrcpynW(device, name.c_str(), STI_MAX_INTERNAL_NAME_LENGTH);
  lstrcpynW(event, guid.c_str(), STI_MAX_INTERNAL_NAME_LENGTH);
  *code = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE GetDeviceValue(IStillImageW*, LPWSTR device, LPWSTR name, LPDWORD type,
                                         LPBYTE data, LPDWORD size) {
  const std::wstring key =
      std::wstring(L"SYSTEM\\CurrentControlSet\\Control\\Class\\") + device + L"\\DeviceData";
  HKEY handle = nullptr;
  LONG result = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle);
  if (result == ERROR_SUCCESS) {
    result = RegQueryValueExW(handle, name, nullptr, type, data, size);
    RegCloseKey(handle);
  }
  return HRESULT_FROM_WIN32(result);
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI StiCreateInstanceW(HINSTANCE instance,
                                                                    DWORD version,
                                                                    IStillImageW** out,
                                                                    LPUNKNOWN outer) {
  using Create = HRESULT(WINAPI*)(HINSTANCE, DWORD, IStillImageW**, LPUNKNOWN);
  static HMODULE wine = LoadLibraryA("C:\\windows\\system32\\sti.dll");
  auto create = reinterpret_cast<Create>(
      reinterpret_cast<void*>(GetProcAddress(wine, "StiCreateInstanceW")));
  const HRESULT result = create ? create(instance, version, out, outer) : E_FAIL;
  if (result != S_OK) return result;
  // Wine's object with a copy of its table in which two calls are ours.
  void*** object = reinterpret_cast<void***>(*out);
  memcpy(gTable, *object, sizeof gTable);
  gWineLaunchInformation = reinterpret_cast<LaunchInformation>(gTable[kGetLaunchInformation]);
  gTable[kGetDeviceValue] = reinterpret_cast<void*>(GetDeviceValue);
  gTable[kGetLaunchInformation] = reinterpret_cast<void*>(GetLaunchInformation);
  *object = gTable;
  return S_OK;
}
