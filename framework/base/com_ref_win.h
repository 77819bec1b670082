#pragma once
// A COM interface pointer released when its holder goes, on every way out.
template <class T>
class CComRef {
 public:
  CComRef() = default;
  // Takes over a reference the caller owns (null holds nothing).
  explicit CComRef(T* owned) : mPointer(owned) {}
  ~CComRef() {
    if (mPointer) mPointer->Release();
  }
  CComRef(const CComRef&) = delete;
  CComRef& operator=(const CComRef&) = delete;

  T* Get() const { return mPointer; }
  T* operator->() const { return mPointer; }
  // For the functions that hand out a new reference; the holder is empty.
  T** Out() { return &mPointer; }
  void** OutVoid() { return reinterpret_cast<void**>(&mPointer); }

 private:
  T* mPointer = nullptr;
};
