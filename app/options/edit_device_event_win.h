#pragma once
// "Edit Profile Event" (dialog 2012): binds one device event to a profile,
// from the Device Events page.
#include <windows.h>

struct StiEvent;

// Runs the dialog owned by owner over one binding; true only when it ended
// with OK and the profile, source and event are filled.
bool EditDeviceEvent(HWND owner, StiEvent* binding);
// The dialog's procedure, over the StiEvent its parameter points to.
INT_PTR CALLBACK EditDeviceEventDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
