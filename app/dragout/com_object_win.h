#pragma once
// The IUnknown half that the drag's COM objects share: one interface
// besides IUnknown, one reference from the start, and the last Release
// deletes the object (Derived, which is final).
#include <windows.h>
#include <unknwn.h>

template <class Derived, class Interface, const IID& kInterfaceId>
class CComObject : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == kInterfaceId) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&mRefs)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&mRefs);
    if (left == 0) delete static_cast<Derived*>(this);
    return ULONG(left);
  }

 protected:
  CComObject() = default;
  ~CComObject() = default;

 private:
  LONG mRefs = 1;
};
