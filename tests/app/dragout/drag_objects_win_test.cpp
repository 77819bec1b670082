// The drag's three COM objects in this process under Wine: interface
// identity and reference counts (the objects count themselves in and out),
// copies handed out by the data object, the format enumerator's positions
// and its deep copies, and the drop-file list's bytes.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "app/dragout/drag_objects_win.h"
#include "app/dragout/drop_files_win.h"

namespace {

const char kPath[] = "C:\\users\\tester\\Temp\\shot_0007.png";

// CF_HDROP in global memory, content aspect, all pages (-1). This is the one format the data
// object below is built with.
FORMATETC HdropFormat() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// Copies GlobalSize bytes of the block while it is locked, so whole blocks can be compared.
std::vector<BYTE> Bytes(HGLOBAL block) {
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(block));
  std::vector<BYTE> bytes(p, p + GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

// A data object over the drop list of kPath, and the list's handle.
IDataObject* NewDataObject(HGLOBAL* list) {
  FORMATETC format = HdropFormat();
  STGMEDIUM medium = {};
  medium.tymed = TYMED_HGLOBAL;
  // The same handle goes to the caller through list, so a test can see the object free it.
  medium.hGlobal = *list = CreateDropFilesData(kPath);
  IDataObject* object = nullptr;
  EXPECT_EQ(S_OK, CreateDataObject(&format, &medium, 1, &object));
  return object;
}

TEST(DragObjects, InterfacesAndReferenceCounts) {
  // gLiveDragObjects counts objects of all three kinds, so the checks work relative to the count
  // before, not to zero.
  const int before = gLiveDragObjects;
  HGLOBAL list = nullptr;
  IDataObject* data = NewDataObject(&list);
  IDropSource* source = nullptr;
  ASSERT_EQ(S_OK, CreateDropSource(&source));
  FORMATETC format = HdropFormat();
  IEnumFORMATETC* formats = nullptr;
  ASSERT_EQ(S_OK, CreateEnumFormatEtc(1, &format, &formats));
  EXPECT_EQ(before + 3, gLiveDragObjects);
  struct Case {
    IUnknown* object;
    REFIID own;
  } cases[] = {{data, IID_IDataObject}, {source, IID_IDropSource}, {formats, IID_IEnumFORMATETC}};
  for (const Case& c : cases) {
    void* unknown = nullptr;
    void* own = nullptr;
    // A non-null start value shows whether a failing QueryInterface clears its out pointer.
    void* other = reinterpret_cast<void*>(1);
    ASSERT_EQ(S_OK, c.object->QueryInterface(IID_IUnknown, &unknown));
    ASSERT_EQ(S_OK, c.object->QueryInterface(c.own, &own));
    EXPECT_EQ(unknown, own) << "one identity";
    EXPECT_EQ(E_NOINTERFACE, c.object->QueryInterface(IID_IStream, &other));
    EXPECT_EQ(nullptr, other);
    // Counts traced: 1 from creation, plus 2 from the two successful QueryInterface calls, gives
    // 3; AddRef makes 4. The releases then step down 3, 2, 1 and finally 0.
    EXPECT_EQ(4u, c.object->AddRef());
    EXPECT_EQ(3u, c.object->Release());
    EXPECT_EQ(2u, static_cast<IUnknown*>(unknown)->Release());
    EXPECT_EQ(1u, static_cast<IUnknown*>(own)->Release());
    const int alive = gLiveDragObjects;
    EXPECT_EQ(0u, c.object->Release());
    // Only the release that takes the count to 0 deletes the object, which lowers the live count
    // by one.
    EXPECT_EQ(alive - 1, gLiveDragObjects) << "the last reference deletes";
  }
  // The data object's medium went with it.
  EXPECT_EQ(0u, GlobalSize(list));
  EXPECT_EQ(before, gLiveDragObjects);
  // A null medium, a null out pointer and zero formats are each refused with E_INVALIDARG.
  EXPECT_EQ(E_INVALIDARG, CreateDataObject(&format, nullptr, 1, &data));
  EXPECT_EQ(E_INVALIDARG, CreateDropSource(nullptr));
  EXPECT_EQ(E_INVALIDARG, CreateEnumFormatEtc(0, &format, &formats));
}

TEST(DragObjects, DataObjectHandsOutCopies) {
  HGLOBAL list = nullptr;
  IDataObject* data = NewDataObject(&list);
  ASSERT_NE(data, nullptr);
  FORMATETC format = HdropFormat();
  STGMEDIUM a = {}, b = {};
  ASSERT_EQ(S_OK, data->GetData(&format, &a));
  ASSERT_EQ(S_OK, data->GetData(&format, &b));
  EXPECT_EQ(DWORD(TYMED_HGLOBAL), a.tymed);
  // A null pUnkForRelease leaves the block to the caller, who frees it with ReleaseStgMedium.
  EXPECT_EQ(nullptr, a.pUnkForRelease);
  // Each GetData call hands out a fresh block with the same bytes as the held list, never the held
  // block itself.
  EXPECT_NE(a.hGlobal, b.hGlobal) << "two blocks";
  EXPECT_NE(a.hGlobal, list);
  EXPECT_EQ(Bytes(list), Bytes(a.hGlobal));
  EXPECT_EQ(Bytes(a.hGlobal), Bytes(b.hGlobal));
  ReleaseStgMedium(&a);
  ReleaseStgMedium(&b);
  EXPECT_EQ(S_OK, data->QueryGetData(&format));

  // A stream is not offered; the caller's medium stays as it was.
  FORMATETC stream = format;
  stream.tymed = TYMED_ISTREAM;
  STGMEDIUM untouched;
  // Filling the medium with 0xA5 makes any write by a failing call show up in the memcmp.
  memset(&untouched, 0xA5, sizeof(untouched));
  const STGMEDIUM before = untouched;
  EXPECT_EQ(DV_E_FORMATETC, data->GetData(&stream, &untouched));
  EXPECT_EQ(0, memcmp(&before, &untouched, sizeof(before)));
  EXPECT_EQ(DV_E_FORMATETC, data->QueryGetData(&stream));
  FORMATETC text = format;
  text.cfFormat = CF_TEXT;
  EXPECT_EQ(DV_E_FORMATETC, data->GetData(&text, &untouched));
  EXPECT_EQ(0, memcmp(&before, &untouched, sizeof(before)));
  // GetDataHere is refused even for the one format that is offered.
  EXPECT_EQ(DV_E_FORMATETC, data->GetDataHere(&format, &untouched));

  FORMATETC canonical = format;
  EXPECT_EQ(E_NOTIMPL, data->GetCanonicalFormatEtc(&format, &canonical));
  EXPECT_EQ(nullptr, canonical.ptd);
  EXPECT_EQ(E_INVALIDARG, data->GetCanonicalFormatEtc(&format, nullptr));
  EXPECT_EQ(E_NOTIMPL, data->SetData(&format, &a, FALSE));
  DWORD connection = 0;
  EXPECT_EQ(OLE_E_ADVISENOTSUPPORTED, data->DAdvise(&format, 0, nullptr, &connection));
  IEnumFORMATETC* set = nullptr;
  EXPECT_EQ(E_NOTIMPL, data->EnumFormatEtc(DATADIR_SET, &set));
  data->Release();
}

TEST(DragObjects, EnumeratorPositionsAndDeepCopies) {
  // Two formats, the second with a target device record of its own.
  std::vector<BYTE> device(sizeof(DVTARGETDEVICE) + 8, 0x5C);
  // tdSize covers the whole record, 8 bytes past the struct, so a copy must take those bytes too.
  reinterpret_cast<DVTARGETDEVICE*>(device.data())->tdSize = DWORD(device.size());
  FORMATETC formats[2] = {HdropFormat(), HdropFormat()};
  formats[1].cfFormat = CF_TEXT;
  formats[1].ptd = reinterpret_cast<DVTARGETDEVICE*>(device.data());
  IEnumFORMATETC* e = nullptr;
  ASSERT_EQ(S_OK, CreateEnumFormatEtc(2, formats, &e));
  FORMATETC got[3] = {};
  // Starting at 99 shows that Next really writes the count.
  ULONG fetched = 99;
  EXPECT_EQ(S_OK, e->Next(1, got, &fetched));
  EXPECT_EQ(1u, fetched);
  EXPECT_EQ(CF_HDROP, got[0].cfFormat);
  // Asking for more than one element with a null count pointer is refused.
  EXPECT_EQ(E_INVALIDARG, e->Next(2, got, nullptr)) << "more than one needs a count";
  EXPECT_EQ(E_INVALIDARG, e->Next(0, got, &fetched));
  IEnumFORMATETC* clone = nullptr;
  // The clone is taken at position 1, after the first format.
  ASSERT_EQ(S_OK, e->Clone(&clone));
  // Asking for 3 with only one left returns S_FALSE and a count of 1.
  EXPECT_EQ(S_FALSE, e->Next(3, got, &fetched));
  EXPECT_EQ(1u, fetched);
  EXPECT_EQ(CF_TEXT, got[0].cfFormat);
  ASSERT_NE(nullptr, got[0].ptd);
  // Each fetched ptd is a separate copy, and the caller frees it with CoTaskMemFree.
  EXPECT_NE(formats[1].ptd, got[0].ptd) << "the record is copied";
  EXPECT_EQ(0, memcmp(got[0].ptd, device.data(), device.size()));
  CoTaskMemFree(got[0].ptd);
  EXPECT_EQ(S_FALSE, e->Next(1, got, &fetched));
  EXPECT_EQ(0u, fetched);

  // The clone kept its own position, after the first format.
  EXPECT_EQ(S_OK, clone->Next(1, got, &fetched));
  EXPECT_EQ(CF_TEXT, got[0].cfFormat);
  CoTaskMemFree(got[0].ptd);
  clone->Release();

  EXPECT_EQ(S_OK, e->Reset());
  EXPECT_EQ(S_OK, e->Skip(1));
  // From position 1, adding ULONG_MAX would wrap a 32-bit position. The enumerator must stop at
  // the end instead, so the next Next fetches nothing.
  EXPECT_EQ(S_FALSE, e->Skip(ULONG_MAX)) << "past the end, without wrapping";
  EXPECT_EQ(S_FALSE, e->Next(1, got, &fetched));
  EXPECT_EQ(0u, fetched);
  EXPECT_EQ(S_OK, e->Reset());
  // Skipping exactly to the end is S_OK; any further step is S_FALSE.
  EXPECT_EQ(S_OK, e->Skip(2));
  EXPECT_EQ(S_FALSE, e->Skip(1));
  e->Release();
}

TEST(DragObjects, DropListBytes) {
  HGLOBAL list = CreateDropFilesData(kPath);
  ASSERT_NE(nullptr, list);
  const std::vector<BYTE> bytes = Bytes(list);
  // The size is the 20-byte DROPFILES header, plus the ANSI path, plus its terminating zero, plus
  // the extra zero that ends the list.
  ASSERT_EQ(20 + strlen(kPath) + 2, bytes.size());
  DROPFILES header;
  memcpy(&header, bytes.data(), sizeof(header));
  // pFiles is the offset of the first name, which starts right after the header.
  EXPECT_EQ(20u, header.pFiles);
  EXPECT_EQ(0, header.pt.x);
  EXPECT_EQ(0, header.pt.y);
  EXPECT_FALSE(header.fNC);
  // fWide is false because the names are single-byte ANSI strings.
  EXPECT_FALSE(header.fWide);
  EXPECT_EQ(std::string(kPath), std::string(reinterpret_cast<const char*>(&bytes[20])));
  EXPECT_EQ(0, bytes[bytes.size() - 2]);
  EXPECT_EQ(0, bytes[bytes.size() - 1]);
  // The shell reads it as one file of that name.
  char read[MAX_PATH] = {};
  HDROP drop = static_cast<HDROP>(GlobalLock(list));
  // Index 0xFFFFFFFF asks DragQueryFileA for the number of files rather than a name.
  EXPECT_EQ(1u, DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0));
  DragQueryFileA(drop, 0, read, sizeof(read));
  GlobalUnlock(list);
  EXPECT_STREQ(kPath, read);
  GlobalFree(list);
}

}  // namespace
