/*
 * Starts a file through the desktop shell's own process, so that it runs with the desktop user's
 * rights; a direct ShellExecuteA is tried only when this process is not elevated. FindDesktopShell
 * walks from the shell window list to the desktop window, then to its top-level browser, active
 * view, background dispatch object and folder view, and ends at the shell application's
 * IShellDispatch2. ExecuteThroughDesktopShell turns the texts into BSTRs and VARIANTs and calls
 * that object's ShellExecute. CComRef and CVariant free interfaces and variants on every early
 * return, and Checked turns a success without an object into E_FAIL, which stops the chain at that
 * step.
 */
#include "framework/base/shell_start_win.h"

#include <exdisp.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace {

// Releases the interface it holds on every way out.
template <typename T>
class CComRef {
 public:
  CComRef() = default;
  ~CComRef() {
    if (mPtr) mPtr->Release();
  }
  CComRef(const CComRef&) = delete;
  CComRef& operator=(const CComRef&) = delete;
  T* operator->() const { return mPtr; }
  T* Get() const { return mPtr; }
  // Out and OutVoid hand the slot to a call that fills it without releasing what it already holds,
  // so use them only on an empty reference.
  T** Out() { return &mPtr; }
  void** OutVoid() { return reinterpret_cast<void**>(&mPtr); }

 private:
  T* mPtr = nullptr;
};

// A VARIANT that is cleared on every way out.
class CVariant {
 public:
  CVariant() { VariantInit(&mValue); }
  ~CVariant() { VariantClear(&mValue); }
  CVariant(const CVariant&) = delete;
  CVariant& operator=(const CVariant&) = delete;
  VARIANT* Get() { return &mValue; }

  void SetInt(int value) {
    // Clearing first frees a BSTR set earlier, so calling a setter twice does not leak.
    VariantClear(&mValue);
    V_VT(&mValue) = VT_I4;
    V_I4(&mValue) = value;
  }
  bool SetText(const char* text) {
    VariantClear(&mValue);
    BSTR b = ToBstr(text);
    // When the allocation fails, the variant stays empty after the clear and the caller sees
    // false.
    if (!b) return false;
    V_VT(&mValue) = VT_BSTR;
    V_BSTR(&mValue) = b;
    return true;
  }
  static BSTR ToBstr(const char* text) {
    if (!text) text = "";
    // The first call counts the wide characters including the terminator: "abc" gives n = 4,
    // SysAllocStringLen reserves 3 plus its own terminator, and the second call writes all 4.
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // A failed count yields an empty BSTR, so null comes only from a failed allocation; the caller
    // frees the result with SysFreeString.
    if (n <= 0) return SysAllocString(L"");
    BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(n - 1));
    if (b) MultiByteToWideChar(CP_ACP, 0, text, -1, b, n);
    return b;
  }

 private:
  VARIANT mValue;
};

// A call that reports success but hands back nothing still failed.
HRESULT Checked(HRESULT hr, const void* result) {
  if (FAILED(hr)) return hr;
  // Only S_OK with an object passes, so S_FALSE counts as failure even when an object came back.
  return (hr == S_OK && result) ? S_OK : E_FAIL;
}

HRESULT FindDesktopShell(IShellDispatch2** shell) {
  CComRef<IShellWindows> windows;
  // CLSCTX_LOCAL_SERVER asks for the shell windows object from another process.
  HRESULT hr = CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER,
                                IID_IShellWindows, windows.OutVoid());
  if ((hr = Checked(hr, windows.Get())) != S_OK) return hr;

  CVariant location;
  // CSIDL_DESKTOP as the location, together with SWC_DESKTOP, selects the desktop window itself;
  // root stays VT_EMPTY.
  location.SetInt(CSIDL_DESKTOP);
  CVariant root;
  long desktopWindow = 0;
  CComRef<IDispatch> desktop;
  hr = windows->FindWindowSW(location.Get(), root.Get(), SWC_DESKTOP, &desktopWindow,
                             SWFO_NEEDDISPATCH, desktop.Out());
  if ((hr = Checked(hr, desktop.Get())) != S_OK) return hr;

  CComRef<IShellBrowser> browser;
  hr = IUnknown_QueryService(desktop.Get(), SID_STopLevelBrowser, IID_IShellBrowser,
                             browser.OutVoid());
  if ((hr = Checked(hr, browser.Get())) != S_OK) return hr;
  CComRef<IShellView> view;
  hr = browser->QueryActiveShellView(view.Out());
  if ((hr = Checked(hr, view.Get())) != S_OK) return hr;
  CComRef<IDispatch> background;
  hr = view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.OutVoid());
  if ((hr = Checked(hr, background.Get())) != S_OK) return hr;
  CComRef<IShellFolderViewDual> folderView;
  hr = background->QueryInterface(IID_IShellFolderViewDual, folderView.OutVoid());
  if ((hr = Checked(hr, folderView.Get())) != S_OK) return hr;
  CComRef<IDispatch> application;
  hr = folderView->get_Application(application.Out());
  if ((hr = Checked(hr, application.Get())) != S_OK) return hr;
  // The reference goes straight into the caller's slot, so on success the caller's CComRef owns
  // it.
  hr = application->QueryInterface(IID_IShellDispatch2, reinterpret_cast<void**>(shell));
  return Checked(hr, *shell);
}

HRESULT ExecuteThroughDesktopShell(const char* file, const char* arguments, const char* folder,
                                   const char* verb, int showCommand) {
  CComRef<IShellDispatch2> shell;
  HRESULT hr = FindDesktopShell(shell.Out());
  if (hr != S_OK) return hr;

  CVariant vArguments, vFolder, vVerb, vShow;
  // The file name is a bare BSTR rather than a variant, so it is freed by hand on both paths.
  BSTR bFile = CVariant::ToBstr(file);
  if (!bFile || !vArguments.SetText(arguments) || !vFolder.SetText(folder) ||
      !vVerb.SetText(verb)) {
    SysFreeString(bFile);
    return E_OUTOFMEMORY;
  }
  vShow.SetInt(showCommand);
  // The variants go in as struct copies; their contents stay owned by the CVariant objects, which
  // clear them afterwards.
  hr = shell->ShellExecute(bFile, *vArguments.Get(), *vFolder.Get(), *vVerb.Get(),
                           *vShow.Get());
  SysFreeString(bFile);
  // The shell answers S_FALSE when it could not start the file.
  return hr == S_FALSE ? E_FAIL : hr;
}

}  // namespace

int ProcessElevation() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return -1;
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  const BOOL read = GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size);
  // The handle is closed before the read's result is checked, so it is released on both paths.
  CloseHandle(token);
  if (!read) return -1;
  return elevation.TokenIsElevated ? 1 : 0;
}

HRESULT ShellExecuteUnelevated(const char* file, const char* arguments, const char* folder,
                               const char* verb, int showCommand) {
  // A thread that already runs COM in another mode refuses CoInitialize;
  // COM still works there, but the uninitialisation is not ours to do.
  bool ownCom = SUCCEEDED(CoInitialize(nullptr));
  HRESULT hr = ExecuteThroughDesktopShell(file, arguments, folder, verb, showCommand);
  if (ownCom) CoUninitialize();
  return hr;
}

bool ShellStartAsDesktopUser(const char* file, const char* arguments, const char* folder,
                             const char* verb, int showCommand) {
  if (SUCCEEDED(ShellExecuteUnelevated(file, arguments, folder, verb, showCommand))) return true;
  // Only a readable elevated token (1) stops the fallback; an unreadable one (-1) falls through to
  // ShellExecuteA.
  if (ProcessElevation() > 0) return false;
  HINSTANCE result = ShellExecuteA(nullptr, verb, file, arguments, folder, showCommand);
  // ShellExecuteA returns a value above 32 on success; 32 and below are error codes.
  return reinterpret_cast<INT_PTR>(result) > 32;
}
