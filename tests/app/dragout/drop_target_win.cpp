// A Windows program that takes files dropped on its window, as a file
// manager would: it copies each dropped CF_HDROP file into a folder and
// notes every drop in drops.txt there (one line per file, then "done").
//   drop_target <folder> <x> <y>   window "DropTarget" of 240 x 200 at (x, y)
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Folder named by the first argument; every copy and every line of drops.txt is written into it,
// so it is set before the window is registered for drops.
std::string gFolder;

// Opens, appends and closes on each call, so each line reaches the file before the next one is
// written; if the file cannot be opened the line is dropped without a report.
void Note(const std::string& line) {
  FILE* f = fopen((gFolder + "\\drops.txt").c_str(), "ab");
  if (!f) return;
  fprintf(f, "%s\r\n", line.c_str());
  fclose(f);
}

// The one instance lives on main's stack for the whole message loop, so AddRef and Release return
// fixed counts and never delete it.
class CTarget final : public IDropTarget {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = iid == IID_IUnknown || iid == IID_IDropTarget ? this : nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Decides once per drag whether the data offers CF_HDROP in global memory; mFiles carries that
  // answer to DragOver, so only file lists show the copy cursor.
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    mFiles = data->QueryGetData(&format) == S_OK;
    *effect = mFiles ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = mFiles ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  // The effect starts as none, so the early return for data without CF_HDROP reports that nothing
  // was dropped.
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    *effect = DROPEFFECT_NONE;
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (data->GetData(&format, &medium) != S_OK) {
      Note("no CF_HDROP");
      return S_OK;
    }
    HDROP drop = static_cast<HDROP>(GlobalLock(medium.hGlobal));
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      char path[MAX_PATH] = {};
      DragQueryFileA(drop, i, path, sizeof(path));
      // The copy keeps the part after the last backslash, or the whole path if there is none:
      // C:\in\a.png becomes <folder>\a.png.
      const char* name = strrchr(path, '\\');
      const std::string copy = gFolder + "\\" + (name ? name + 1 : path);
      // FALSE lets CopyFileA overwrite an earlier copy of the same name; the line names the source
      // path either way.
      Note(std::string(CopyFileA(path, copy.c_str(), FALSE) ? "copied " : "not copied ") + path);
    }
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    // "done" closes the lines of one drop.
    Note("done");
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }

 private:
  bool mFiles = false;
};

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// Exit codes: 1 for a wrong argument count, 2 if OLE fails to start, 3 if there is no window or
// the drop target cannot be registered.
int main(int argc, char** argv) {
  if (argc != 4) return 1;
  gFolder = argv[1];
  if (FAILED(OleInitialize(nullptr))) return 2;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = HBRUSH(GetStockObject(LTGRAY_BRUSH));
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "DropTargetWindow";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "DropTarget", WS_POPUP | WS_VISIBLE,
                                atoi(argv[2]), atoi(argv[3]), 240, 200, nullptr, nullptr, wc.hInstance,
                                nullptr);
  // The target must stay alive while registered; it is revoked after the loop, before it leaves
  // scope.
  CTarget target;
  if (!window || RegisterDragDrop(window, &target) != S_OK) return 3;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  RevokeDragDrop(window);
  OleUninitialize();
  return 0;
}
