#pragma once
// One profile run, one history state. While a working copy is open, the
// image operations change one copy of the current state in place instead of
// pushing a state each; the run pushes that copy once when its processing
// is done, or drops it when a step fails, leaving the history as it was.
// The first operation that changes pixels makes the copy (on its worker, as
// it would make its clone); until then the operations read and write the
// current state as they always do (the selection, the resolution). Belongs
// to the user interface thread; copies do not nest.
#include <cstdint>

#include "app/errors/operation_errors.h"

class CImage;

// The image the operations read and change: the open copy once it is made,
// else the current state; null without a current state.
CImage* OperationImage();

// Opens a working copy for the life of the holder; whatever is not
// committed by then is dropped.
class CWorkingCopy {
 public:
  CWorkingCopy();
  ~CWorkingCopy();
  CWorkingCopy(const CWorkingCopy&) = delete;
  CWorkingCopy& operator=(const CWorkingCopy&) = delete;

  // Pushes the copy as one state (named as the state before it) and closes
  // it: 0, also when no operation changed pixels (nothing is pushed), or
  // the last operation's number with ErrNoMemory when the history refuses
  // the state (the copy is then dropped).
  OperationError Commit();

 private:
  bool mOpen;
};

// For the launchers: whether a copy is open, and the copy once made (null
// before).
bool IsWorkingCopyOpen();
CImage* WorkingCopyImage();
// After an operation changed the open copy (or made it: image is then the
// new copy, else null): the selection becomes the whole image when the size
// changed, the colour class follows the pixels, and a stop asked of the
// worker is forgotten.
void NoteWorkingCopyChange(CImage* made, uint32_t operation, bool sizeChanged);
