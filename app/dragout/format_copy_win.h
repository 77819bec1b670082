#pragma once
// A FORMATETC copied with its target device record in task memory of its
// own, and freed again.
#include <objidl.h>

// False when the device record cannot be copied (out then has none).
bool CopyFormatEtc(FORMATETC* out, const FORMATETC& in);
void FreeFormatEtc(FORMATETC* format);
