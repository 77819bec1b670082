#pragma once
// Vigilbox: registered with the still-image event monitor as the program
// "Brightwarden", it is started for the device events bound to a profile
// and starts Brightwarden with that profile. No window, no thread, no loop.
#include <windows.h>

#include "monitor/sti_event_record.h"

extern HINSTANCE ghInstance;
extern char gszModulePath[MAX_PATH];
extern char gszSetupPath[MAX_PATH];  // Brightwarden's folder
extern char gszTwainDS[MAX_PATH];    // the launching device's source name
extern char gszEvent[MAX_PATH];      // the launching event's GUID text
extern char gszProfile[MAX_PATH];    // the profile bound to that event
extern StiEventRecord gaStiEventRecord[kStiEventRecordCount];

// Registers Vigilbox; true when the event monitor started it for an event
// (gszTwainDS and gszEvent then name it). A refused registration is shown
// only to a start without an event, the installer's.
bool RegisterStiLaunchApp();
void UnregisterStiLaunchApp();
// Finds the bound profile and Brightwarden's folder in the user registry.
bool FindStiEventProfile();
// The string resource in a box captioned "Brightwarden", without owner.
void ShowStringMessage(UINT id, UINT type);
