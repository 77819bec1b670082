#pragma once
// The device events as the rest of the program reaches them: storing the
// bindings, and the start-up's pass over what Vigilbox and the event
// monitor see.
#include <windows.h>

// Stores the bindings of gaStiEvent (source, event, profile; free entries
// zeroed): gives each its event's GUID from the devices read at start,
// saves the section "StiEvents", adds or removes the program in every
// event's registered applications and exports the bindings for Vigilbox.
// A refused registry write shows one warning owned by owner and gives
// false; the rest is still stored.
bool StoreDeviceEvents(HWND owner);
// At start, after the settings are loaded: when the user registry does not
// hold the loaded bindings (a first run, a restored or reset configuration,
// a moved program), registers and exports them without a word.
void RegisterStiBindingsIfChanged();
