#pragma once
// A grey copy of an icon: its visible pixels blended between two colours by
// their brightness (icon_pixels.h). Disabled command images use the theme's
// light and shadow colours, the waiting tray icon the system's.
#include <windows.h>

// The copy, which the caller destroys; null when the icon has no colour
// bitmap or the copy cannot be made.
HICON MakeGreyIcon(HICON icon, COLORREF light, COLORREF shadow);
// The same for an icon of `width` x `height`, drawn into surfaces of its own
// through `dc`, a memory context (its selected bitmap is put back): no copy
// of the icon's bitmaps is asked of the system, which under Wine costs
// server round trips.
HICON MakeGreyIconDrawn(HICON icon, int width, int height, HDC dc, COLORREF light,
                        COLORREF shadow);
