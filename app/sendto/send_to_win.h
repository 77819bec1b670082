#pragma once
// Sending the current image to a destination of the send-to list: the file
// is saved first, then dropped on a SendTo item, opened in the profile's
// image editor, or inserted into the word processor through DDE.
#include <cstdint>

#include "app/errors/operation_errors.h"

struct ProfileRecord;

// name null: the profile's destination (szDSTarget), asked with the
// send-to popup when it is "<Ask for destination>". May append ".opt" to
// the profile's szDSFname.
OperationError SendImageToDestination(ProfileRecord* profile, const char* name);

// Results of SendFileToShellTarget.
enum : int {
  kShellDropped = 0,
  kShellRefused = 1,    // unknown name, not a SendTo item, or the target refused
  kShellNoData = 2,     // no data object for the file
  kShellNoTarget = 3,   // the item offers no drop target
};
// Drops the file on the SendTo item as the shell's own drag would.
int SendFileToShellTarget(const char* path, const char* name);

// The word processor, reached through DDE ("WINWORD", topic "System"): a new
// document when it has none open, then the picture. 0 or 0x80027.
OperationError DdeInsertPicture(const char* path);
// The same as an image operation: 0x80002 without a current image.
OperationError SendToWordProcessor(const char* path);
