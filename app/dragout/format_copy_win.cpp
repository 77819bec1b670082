#include "app/dragout/format_copy_win.h"

#include <cstring>

bool CopyFormatEtc(FORMATETC* out, const FORMATETC& in) {
  *out = in;
  out->ptd = nullptr;
  if (!in.ptd) return true;
  // The record says how long it is; never less than its fixed fields.
  const DWORD size = in.ptd->tdSize;
  const DWORD room = size >= sizeof(DVTARGETDEVICE) ? size : sizeof(DVTARGETDEVICE);
  out->ptd = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(room));
  if (!out->ptd) return false;
  memset(out->ptd, 0, room);
  memcpy(out->ptd, in.ptd, size);
  return true;
}

void FreeFormatEtc(FORMATETC* format) {
  if (format->ptd) CoTaskMemFree(format->ptd);
  format->ptd = nullptr;
}
