// A shell drop handler for ".bwtest" files, standing in for the shell's own
// SendTo handlers, which under Wine accept a drop and deliver nothing. It
// logs what a drop brings to the file that BW_DROP_LOG names: the effects
// offered ("enter 5"), and the dropped paths of CF_HDROP ("drop <path>").
// BW_DROP_EFFECT (a number) is the effect it answers, DROPEFFECT_COPY
// without it.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>

namespace {

// {6B1C6E2A-33B0-4D2E-9A51-0C7E3F1D2B33}
const CLSID kClsid = {0x6b1c6e2a, 0x33b0, 0x4d2e, {0x9a, 0x51, 0x0c, 0x7e, 0x3f, 0x1d, 0x2b, 0x33}};
// Counts the live CDropHandler objects; the constructor raises it, the destructor lowers it, and
// DllCanUnloadNow allows unloading only at zero.
LONG gObjects = 0;

// Each call opens the BW_DROP_LOG file for appending, writes one "what text" line and closes it,
// so lines from successive drags pile up; with the variable unset or the file unopenable, nothing
// is written.
void Log(const char* what, const char* text) {
  char path[MAX_PATH];
  if (!GetEnvironmentVariableA("BW_DROP_LOG", path, sizeof(path))) return;
  if (FILE* log = fopen(path, "ab")) {
    fprintf(log, "%s %s\n", what, text);
    fclose(log);
  }
}

// atoi turns a non-numeric value into 0, so "0" or any text makes every answer DROPEFFECT_NONE, a
// refused drop; with the variable unset the answer is DROPEFFECT_COPY.
DWORD AnsweredEffect() {
  char value[16];
  return GetEnvironmentVariableA("BW_DROP_EFFECT", value, sizeof(value)) ? DWORD(atoi(value))
                                                                        : DROPEFFECT_COPY;
}

// One object serves both interfaces; IUnknown requests get the IDropTarget pointer, so every
// IUnknown query returns the same address.
class CDropHandler : public IDropTarget, public IPersistFile {
 public:
  CDropHandler() { InterlockedIncrement(&gObjects); }
  virtual ~CDropHandler() { InterlockedDecrement(&gObjects); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDropTarget) {
      *out = static_cast<IDropTarget*>(this);
    } else if (iid == IID_IPersistFile || iid == IID_IPersist) {
      *out = static_cast<IPersistFile*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    // A successful query hands out a new reference, which the caller must release.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&refs_)); }
  // The object deletes itself when the last reference goes; the returned count is the local copy,
  // not the freed member.
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return ULONG(left);
  }

  // The offered mask is logged in decimal before it is replaced: copy (1) with link (4) logs
  // "enter 5".
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    char offered[16];
    snprintf(offered, sizeof(offered), "%lu", static_cast<unsigned long>(*effect));
    Log("enter", offered);
    *effect = AnsweredEffect();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = AnsweredEffect();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    Log("leave", "");
    return S_OK;
  }
  // Without CF_HDROP in an HGLOBAL the drop logs "without files" and fails; otherwise index
  // 0xFFFFFFFF asks for the file count, and each path is logged on a line of its own.
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (FAILED(data->GetData(&format, &medium))) {
      Log("drop", "without files");
      return E_FAIL;
    }
    HDROP drop = static_cast<HDROP>(medium.hGlobal);
    const UINT files = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < files; ++i) {
      char path[MAX_PATH] = {};
      DragQueryFileA(drop, i, path, sizeof(path));
      Log("drop", path);
    }
    // The medium is released only after every path has been read out of it.
    ReleaseStgMedium(&medium);
    *effect = AnsweredEffect();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override {
    *id = kClsid;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE Load(LPCOLESTR, DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Save(LPCOLESTR, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR*) override { return E_NOTIMPL; }

 private:
  // The creator's reference, which CreateInstance drops once QueryInterface has added the
  // caller's.
  LONG refs_ = 1;
};

class CFactory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is a static object, so its count is fixed and Release never deletes it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    CDropHandler* handler = new CDropHandler;
    const HRESULT result = handler->QueryInterface(iid, out);
    // On success the caller keeps the one remaining reference; if the query failed, this Release
    // deletes the handler.
    handler->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

CFactory gFactory;

}  // namespace

// Only kClsid gets the factory; any other class is refused with out cleared.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID id, REFIID iid,
                                                                          void** out) {
  if (id != kClsid) {
    *out = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return gFactory.QueryInterface(iid, out);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  return gObjects == 0 ? S_OK : S_FALSE;
}
