// The drop source: the drag goes on while the left button is held, drops
// when it is let go and is cancelled by Escape.
#include <new>

#include "app/dragout/com_object_win.h"
#include "app/dragout/drag_objects_win.h"

namespace {

class CDropSource final : public CComObject<CDropSource, IDropSource, IID_IDropSource> {
 public:
  CDropSource() { ++gLiveDragObjects; }
  ~CDropSource() { --gLiveDragObjects; }
  CDropSource(const CDropSource&) = delete;
  CDropSource& operator=(const CDropSource&) = delete;

  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override {
    if (escapePressed) return DRAGDROP_S_CANCEL;
    if (!(keyState & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

}  // namespace

HRESULT CreateDropSource(IDropSource** out) {
  if (!out) return E_INVALIDARG;
  *out = new (std::nothrow) CDropSource;
  return *out ? S_OK : E_OUTOFMEMORY;
}
