#pragma once
// The device events as the rest of the program reaches them: the still-image
// seam, and the start-up's pass over what Vigilbox and the event monitor see.
#include <windows.h>

// Fills gStillImageSeam.
void ConnectDevices();
// Dialog 2012, "Edit Profile Event", over the StiEvent its parameter points to.
INT_PTR CALLBACK EditDeviceEventDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// At start, after the settings are loaded: when the user registry does not
// hold the loaded bindings (a first run, a restored or reset configuration,
// a moved program), registers and exports them without a word.
void RegisterStiBindingsIfChanged();
