// The drop source: the drag goes on while the left button is held, drops
// when it is let go and is cancelled by Escape.
#include <new>

#include "app/dragout/drag_objects_win.h"

namespace {

class CDropSource final : public IDropSource {
 public:
  CDropSource() { ++gLiveDragObjects; }
  ~CDropSource() { --gLiveDragObjects; }
  CDropSource(const CDropSource&) = delete;
  CDropSource& operator=(const CDropSource&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDropSource) {
      *out = static_cast<IDropSource*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&mRefs)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&mRefs);
    if (left == 0) delete this;
    return ULONG(left);
  }

  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override {
    if (escapePressed) return DRAGDROP_S_CANCEL;
    if (!(keyState & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  LONG mRefs = 1;
};

}  // namespace

HRESULT CreateDropSource(IDropSource** out) {
  if (!out) return E_INVALIDARG;
  *out = new (std::nothrow) CDropSource;
  return *out ? S_OK : E_OUTOFMEMORY;
}
