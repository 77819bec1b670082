#pragma once
// What the screen shows, read back for tests that check drawing.
#include <windows.h>

#include <cstdint>
#include <vector>

// Screen pixels of a rectangle, rows top-down, 0x00RRGGBB, through GetDIBits
// of a copy of the screen.
std::vector<uint32_t> ScreenPixels(const RECT& rect);
