#pragma once
// The three small COM objects a drag of the image as a file needs: a data
// object holding one format rendered ahead of time, its format enumerator,
// and the drop source that follows the mouse and Escape. Each starts with
// one reference; dropping the last deletes it.
#include <windows.h>
#include <objidl.h>
#include <oleidl.h>

#include <atomic>

// E_INVALIDARG without out (or without formats and media); E_OUTOFMEMORY;
// else S_OK with a data object holding copies of the formats and taking
// ownership of the media (the caller keeps them only on failure).
HRESULT CreateDataObject(const FORMATETC* formats, STGMEDIUM* media, UINT count, IDataObject** out);
// E_INVALIDARG when count is 0 or a pointer is missing; E_OUTOFMEMORY; S_OK.
HRESULT CreateEnumFormatEtc(UINT count, const FORMATETC* formats, IEnumFORMATETC** out);
// E_INVALIDARG without out; E_OUTOFMEMORY; S_OK.
HRESULT CreateDropSource(IDropSource** out);

// How many of the three objects are alive: each constructor counts up and
// each destructor down (the tests see the last Release delete).
extern std::atomic<int> gLiveDragObjects;
