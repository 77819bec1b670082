#pragma once
// The image-operation dialogs that the main window's commands run. Each
// launcher keeps a copy of the whole profile record and puts it back unless
// the result is 1 (OK).
#include <windows.h>

#include "app/errors/operation_errors.h"

struct ProfileRecord;

// Brightness and Contrast (2000) with its live preview: OK keeps the last
// preview as the current state, Cancel steps back to the state it opened on.
INT_PTR AdjustColorsDialog(ProfileRecord* profile);
// Replace Colors (2002): the page writes the pairs as the user edits them.
INT_PTR ReplaceColorsDialog(ProfileRecord* profile);
// Resize Image (2010): the new size starts from the current image.
INT_PTR ResizeImageDialog(ProfileRecord* profile);
// Rotate Image (5008): the angle is kept between openings; 1 stores it.
INT_PTR RotateImageDialog(float* angle);

// As the main window's commands run them: Adjust Colors over the program's own settings (the
// result of the kept change, ErrCancelled on Cancel), and the others as
// "the user confirmed".
OperationError AdjustColorsCommandDialog();
bool ConfirmReplaceColors(ProfileRecord* profile);
bool ConfirmResizeImage(ProfileRecord* profile);
bool ConfirmRotateAngle(float* angle);
