// The data object of a drag: one format and its medium, made before the
// drag begins and handed out as copies; it owns the medium and frees it
// with its last reference.
#include <cstring>
#include <new>

#include "app/dragout/com_object_win.h"
#include "app/dragout/drag_objects_win.h"
#include "app/dragout/format_copy_win.h"

std::atomic<int> gLiveDragObjects{0};

namespace {

// A copy of a global memory block in a new fixed one; null when memory runs
// out.
HGLOBAL CopyGlobal(HGLOBAL source) {
  const SIZE_T size = GlobalSize(source);
  const void* from = GlobalLock(source);
  if (!from) return nullptr;
  HGLOBAL copy = GlobalAlloc(GMEM_FIXED, size);
  if (copy) memcpy(copy, from, size);
  GlobalUnlock(source);
  return copy;
}

class CDataObject final : public CComObject<CDataObject, IDataObject, IID_IDataObject> {
 public:
  CDataObject() { ++gLiveDragObjects; }
  ~CDataObject() {
    for (UINT i = 0; i < mCount; ++i) {
      FreeFormatEtc(&mFormats[i]);
      ReleaseStgMedium(&mMedia[i]);
    }
    delete[] mFormats;
    delete[] mMedia;
    --gLiveDragObjects;
  }
  CDataObject(const CDataObject&) = delete;
  CDataObject& operator=(const CDataObject&) = delete;

  // False when memory runs out; the media are taken only on success.
  bool Init(const FORMATETC* formats, STGMEDIUM* media, UINT count) {
    mFormats = new (std::nothrow) FORMATETC[count]();
    mMedia = new (std::nothrow) STGMEDIUM[count]();
    if (!mFormats || !mMedia) return false;
    for (UINT i = 0; i < count; ++i)
      if (!CopyFormatEtc(&mFormats[i], formats[i])) {
        for (UINT j = 0; j < i; ++j) FreeFormatEtc(&mFormats[j]);
        return false;
      }
    for (UINT i = 0; i < count; ++i) mMedia[i] = media[i];
    mCount = count;
    return true;
  }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (!format || !medium) return E_INVALIDARG;
    const int i = Find(*format);
    if (i < 0 || mMedia[i].tymed != TYMED_HGLOBAL) return DV_E_FORMATETC;
    HGLOBAL copy = CopyGlobal(mMedia[i].hGlobal);
    if (!copy) return E_OUTOFMEMORY;
    // The caller's medium changes only now: it owns the copy.
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    return format && Find(*format) >= 0 ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (!out) return E_INVALIDARG;
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    return CreateEnumFormatEtc(mCount, mFormats, out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  // The stored format a request matches: a medium kind in common, the same
  // clipboard format and aspect; -1 for none.
  int Find(const FORMATETC& want) const {
    for (UINT i = 0; i < mCount; ++i)
      if ((want.tymed & mFormats[i].tymed) && want.cfFormat == mFormats[i].cfFormat &&
          want.dwAspect == mFormats[i].dwAspect)
        return int(i);
    return -1;
  }

  UINT mCount = 0;
  FORMATETC* mFormats = nullptr;
  STGMEDIUM* mMedia = nullptr;
};

}  // namespace

HRESULT CreateDataObject(const FORMATETC* formats, STGMEDIUM* media, UINT count, IDataObject** out) {
  if (!out || !formats || !media || count == 0) return E_INVALIDARG;
  *out = nullptr;
  CDataObject* object = new (std::nothrow) CDataObject;
  if (!object) return E_OUTOFMEMORY;
  if (!object->Init(formats, media, count)) {
    object->Release();
    return E_OUTOFMEMORY;
  }
  *out = object;
  return S_OK;
}
