#pragma once
// The Save As file dialog of the image: where it opens, which format it
// offers first, and what it remembers for the next time.
#include "app/errors/operation_errors.h"

struct ProfileRecord;

#ifdef _WIN32
// The path the user chose (a buffer the dialog keeps), or null when the
// dialog was cancelled.
const char* SaveImageAsDialog(const ProfileRecord* profile);
// Save As: the dialog (its name proposed from dialogProfile), then the save
// with saveProfile's codec options under the name exactly as the user chose
// it: a "%" there is part of the name, not a placeholder. 0 when saved,
// ErrCancelled when the dialog was cancelled, else the save's result.
OperationError SaveImageAs(const ProfileRecord* dialogProfile, const ProfileRecord* saveProfile);
#endif
