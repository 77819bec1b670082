#pragma once
// A profile that comes from elsewhere (an imported file, a restored
// configuration) may name an image editor: a program the send step starts
// with every image. It stays only when the user, shown its path, says so.
#include <windows.h>

#include "app/records/program_records.h"

// Shows the editor the record names and asks; No empties it. True when
// the record changed. A record without an editor asks nothing.
bool ConfirmProfileEditor(HWND owner, ProfileRecord* record);

// After this start applied a restored configuration: the same question for
// the program's own options and for every stored profile, and what No
// emptied is stored at once. Runs before any profile is loaded for use.
void ConfirmRestoredEditors();
