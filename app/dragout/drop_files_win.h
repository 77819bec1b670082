#pragma once
// The drop-file list of one file (CF_HDROP): a 20-byte DROPFILES header,
// the path in ANSI characters and two zero bytes, in one movable, shareable
// global block; null when it cannot be made.
#include <windows.h>

HGLOBAL CreateDropFilesData(const char* path);
