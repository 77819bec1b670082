#pragma once
// The main window's handle, which the main window sets when it is made
// (null before and after), and the program's own messages to it: the
// folders below it post and send these without calling it.
#include <windows.h>

extern HWND ghwndMain;

constexpr UINT MSG_OPEN_HELP = 32771;          // open the help file at the current topic
constexpr UINT MSG_CLIPBOARD_CHANGED = 32772;
constexpr UINT MSG_DEVICE_LIST_READY = 32773;  // a start-up list is complete: refresh the commands
constexpr UINT MSG_SAVE_SETTINGS = 33772;
constexpr UINT MSG_DRAW_SENDTO_ICON = 33790;
constexpr UINT WM_PROCESSCMDLINE = 33791;      // wParam 1: stay hidden
constexpr UINT MSG_REFRESH_TRAY = 33793;
constexpr UINT MSG_QUIT_PROGRAM = 33797;
constexpr UINT MSG_SENDTO_OPENS_POPUP = 33800;
// Sent by a scan's thread: lParam one scanned page for the history.
constexpr UINT MSG_SCANNED_PAGE = 33810;
