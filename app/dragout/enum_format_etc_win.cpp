// The enumerator of a data object's formats: its own copies of them and a
// position.
#include <new>

#include "app/dragout/com_object_win.h"
#include "app/dragout/drag_objects_win.h"
#include "app/dragout/format_copy_win.h"

namespace {

class CEnumFormatEtc final
    : public CComObject<CEnumFormatEtc, IEnumFORMATETC, IID_IEnumFORMATETC> {
 public:
  CEnumFormatEtc() { ++gLiveDragObjects; }
  ~CEnumFormatEtc() {
    for (ULONG i = 0; i < mCount; ++i) FreeFormatEtc(&mFormats[i]);
    delete[] mFormats;
    --gLiveDragObjects;
  }
  CEnumFormatEtc(const CEnumFormatEtc&) = delete;
  CEnumFormatEtc& operator=(const CEnumFormatEtc&) = delete;

  // False when memory runs out (the object is then deleted by its caller).
  bool Init(UINT count, const FORMATETC* formats, ULONG index) {
    mFormats = new (std::nothrow) FORMATETC[count]();
    if (!mFormats) return false;
    for (UINT i = 0; i < count; ++i) {
      if (!CopyFormatEtc(&mFormats[i], formats[i])) return false;
      mCount = i + 1;
    }
    mIndex = index;
    return true;
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* formats, ULONG* fetched) override {
    // Without a place for the number given, only one may be asked for.
    if (count == 0 || !formats || (count > 1 && !fetched)) return E_INVALIDARG;
    ULONG given = 0;
    while (given < count && mIndex < mCount) {
      if (!CopyFormatEtc(&formats[given], mFormats[mIndex])) break;
      ++given;
      ++mIndex;
    }
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    // Clamped at the end: no count can wrap the position round.
    const bool past = count > mCount - mIndex;
    mIndex = past ? mCount : mIndex + count;
    return past ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    mIndex = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    CEnumFormatEtc* copy = new (std::nothrow) CEnumFormatEtc;
    if (!copy) return E_OUTOFMEMORY;
    if (!copy->Init(mCount, mFormats, mIndex)) {
      copy->Release();
      return E_OUTOFMEMORY;
    }
    *out = copy;
    return S_OK;
  }

 private:
  ULONG mIndex = 0;
  ULONG mCount = 0;
  FORMATETC* mFormats = nullptr;
};

}  // namespace

HRESULT CreateEnumFormatEtc(UINT count, const FORMATETC* formats, IEnumFORMATETC** out) {
  if (count == 0 || !formats || !out) return E_INVALIDARG;
  *out = nullptr;
  CEnumFormatEtc* enumerator = new (std::nothrow) CEnumFormatEtc;
  if (!enumerator) return E_OUTOFMEMORY;
  if (!enumerator->Init(count, formats, 0)) {
    enumerator->Release();
    return E_OUTOFMEMORY;
  }
  *out = enumerator;
  return S_OK;
}
