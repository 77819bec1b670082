#pragma once
// The device events as the rest of the program reaches them: editing and
// storing the bindings, and the start-up's pass over what Vigilbox and the
// event monitor see.
#include <windows.h>

struct StiEvent;

// Edit Profile Event (dialog 2012) over one binding, owned by owner; true
// only when it ended with OK and the profile, source and event are filled.
bool EditDeviceEvent(HWND owner, StiEvent* binding);
// Stores the bindings of gaStiEvent (source, event, profile; free entries
// zeroed): gives each its event's GUID from the devices read at start,
// saves the section "StiEvents", adds or removes the program in every
// event's registered applications and exports the bindings for Vigilbox.
// A refused registry write shows one warning owned by owner and gives
// false; the rest is still stored.
bool StoreDeviceEvents(HWND owner);
// Dialog 2012, "Edit Profile Event", over the StiEvent its parameter points to.
INT_PTR CALLBACK EditDeviceEventDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// At start, after the settings are loaded: when the user registry does not
// hold the loaded bindings (a first run, a restored or reset configuration,
// a moved program), registers and exports them without a word.
void RegisterStiBindingsIfChanged();
