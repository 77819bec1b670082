#pragma once
// Edit Color (2001): one pair of the replace page, the old colour with its
// "all colours except this" flag and the new colour.
#include <windows.h>

#include "app/records/program_records.h"

// The registered "BrightwardenColorPickupMessage" (0 until the program's
// initialisation registers it): a colour picked for the box.
extern unsigned guColorPickupMessage;

// Runs the box owned by owner over the pair; true on OK, which writes the
// pair back (Cancel leaves it).
bool EditColorPair(HWND owner, ColorEntry* oldColor, ColorEntry* newColor);
