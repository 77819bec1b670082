/*
 * The shared main window handle, null until the main window sets it.
 */
#include "app/host/main_window_handle_win.h"

HWND ghwndMain = nullptr;
