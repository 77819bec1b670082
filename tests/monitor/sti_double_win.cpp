// An sti.dll for the tests' copy of Vigilbox only (never the program
// folder's). Wine's still-image library has no event monitor and answers
// E_NOTIMPL to the launch information and to device values; this one loads
// Wine's by its full path, forwards every call to it and answers those two
// as a started event would: the launch information from the
// "/StiDevice:<name> /StiEvent:<GUID>" that the registered command line
// gives the started program, a device value from the device's DeviceData
// key (REG_SZ, UTF-16).
#include <windows.h>

#include <sti.h>

#include <string>

namespace {

using CreateInstanceW = HRESULT(WINAPI*)(HINSTANCE, DWORD, IStillImageW**, LPUNKNOWN);
using CreateInstanceA = HRESULT(WINAPI*)(HINSTANCE, DWORD, IStillImageA**, LPUNKNOWN);

HMODULE Builtin() {
  static HMODULE builtin = LoadLibraryA("C:\\windows\\system32\\sti.dll");
  return builtin;
}

// The word after the switch on this process's command line; "" without it.
std::wstring Argument(const wchar_t* name) {
  const std::wstring line = GetCommandLineW();
  const size_t at = line.find(name);
  if (at == std::wstring::npos) return L"";
  const size_t begin = at + wcslen(name);
  return line.substr(begin, line.find(L' ', begin) - begin);
}

void CopyBounded(const std::wstring& text, LPWSTR out) {
  const size_t length = text.size() < STI_MAX_INTERNAL_NAME_LENGTH - 1
                            ? text.size() : STI_MAX_INTERNAL_NAME_LENGTH - 1;
  text.copy(out, length);
  out[length] = L'\0';
}

// IStillImageW's table of calls, in its order, each handed to Wine's object.
class CStillImageDouble final {
 public:
  explicit CStillImageDouble(IStillImageW* real) : real_(real) {}
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) {
    return real_->QueryInterface(riid, out);
  }
  virtual ULONG STDMETHODCALLTYPE AddRef() { return ++references_; }
  virtual ULONG STDMETHODCALLTYPE Release() {
    const ULONG left = --references_;
    if (left == 0) {
      real_->Release();
      delete this;
    }
    return left;
  }
  virtual HRESULT STDMETHODCALLTYPE Initialize(HINSTANCE instance, DWORD version) {
    return real_->Initialize(instance, version);
  }
  virtual HRESULT STDMETHODCALLTYPE GetDeviceList(DWORD type, DWORD flags, DWORD* count,
                                                  LPVOID* buffer) {
    return real_->GetDeviceList(type, flags, count, buffer);
  }
  virtual HRESULT STDMETHODCALLTYPE GetDeviceInfo(LPWSTR device, LPVOID* buffer) {
    return real_->GetDeviceInfo(device, buffer);
  }
  virtual HRESULT STDMETHODCALLTYPE CreateDevice(LPWSTR device, DWORD mode, PSTIDEVICE* out,
                                                 LPUNKNOWN outer) {
    return real_->CreateDevice(device, mode, out, outer);
  }
  virtual HRESULT STDMETHODCALLTYPE GetDeviceValue(LPWSTR device, LPWSTR name, LPDWORD type,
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
  virtual HRESULT STDMETHODCALLTYPE SetDeviceValue(LPWSTR device, LPWSTR name, DWORD type,
                                                   LPBYTE data, DWORD size) {
    return real_->SetDeviceValue(device, name, type, data, size);
  }
  virtual HRESULT STDMETHODCALLTYPE GetSTILaunchInformation(LPWSTR device, DWORD* code,
                                                            LPWSTR event) {
    const std::wstring deviceName = Argument(L"/StiDevice:"), guid = Argument(L"/StiEvent:");
    if (deviceName.empty() || guid.empty())
      return real_->GetSTILaunchInformation(device, code, event);
    CopyBounded(deviceName, device);
    CopyBounded(guid, event);
    *code = 0;
    return S_OK;
  }
  virtual HRESULT STDMETHODCALLTYPE RegisterLaunchApplication(LPWSTR name, LPWSTR line) {
    return real_->RegisterLaunchApplication(name, line);
  }
  virtual HRESULT STDMETHODCALLTYPE UnregisterLaunchApplication(LPWSTR name) {
    return real_->UnregisterLaunchApplication(name);
  }
  virtual HRESULT STDMETHODCALLTYPE EnableHwNotifications(LPCWSTR device, WINBOOL state) {
    return real_->EnableHwNotifications(device, state);
  }
  virtual HRESULT STDMETHODCALLTYPE GetHwNotificationState(LPCWSTR device, WINBOOL* state) {
    return real_->GetHwNotificationState(device, state);
  }
  virtual HRESULT STDMETHODCALLTYPE RefreshDeviceBus(LPCWSTR device) {
    return real_->RefreshDeviceBus(device);
  }
  virtual HRESULT STDMETHODCALLTYPE LaunchApplicationForDevice(LPWSTR device, LPWSTR name,
                                                               LPSTINOTIFY notify) {
    return real_->LaunchApplicationForDevice(device, name, notify);
  }
  virtual HRESULT STDMETHODCALLTYPE SetupDeviceParameters(PSTI_DEVICE_INFORMATIONW info) {
    return real_->SetupDeviceParameters(info);
  }
  virtual HRESULT STDMETHODCALLTYPE WriteToErrorLog(DWORD type, LPCWSTR message) {
    return real_->WriteToErrorLog(type, message);
  }

 private:
  IStillImageW* real_;
  ULONG references_ = 1;
};

}  // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI StiCreateInstanceW(HINSTANCE instance,
                                                                    DWORD version,
                                                                    IStillImageW** out,
                                                                    LPUNKNOWN outer) {
  auto create = reinterpret_cast<CreateInstanceW>(
      reinterpret_cast<void*>(GetProcAddress(Builtin(), "StiCreateInstanceW")));
  if (!create) return E_FAIL;
  IStillImageW* real = nullptr;
  const HRESULT result = create(instance, version, &real, outer);
  if (result != S_OK) return result;
  *out = reinterpret_cast<IStillImageW*>(new CStillImageDouble(real));
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI StiCreateInstanceA(HINSTANCE instance,
                                                                    DWORD version,
                                                                    IStillImageA** out,
                                                                    LPUNKNOWN outer) {
  auto create = reinterpret_cast<CreateInstanceA>(
      reinterpret_cast<void*>(GetProcAddress(Builtin(), "StiCreateInstanceA")));
  return create ? create(instance, version, out, outer) : E_FAIL;
}
