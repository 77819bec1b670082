#pragma once
// The still-image devices and their events in the machine registry: read
// once at start into a table of their own, and the program's name added to
// or removed from each event's "LaunchApplications" by the bindings.
#include <windows.h>

#include <string>

#include "app/records/program_records.h"

// The events found at start (source, event name, GUID; the profile unused),
// never saved. A device whose events cannot be read holds one entry with
// its source alone.
extern StiEvent gaStiDeviceEvents[kStiEventCount];
// Each entry's event key below HKLM, for the writer; empty for none.
extern std::string gaStiDeviceEventKeys[kStiEventCount];

// Fills both tables from the devices below the class keys that
// StillImage\DeviceNameStore names (up to 32 events).
void ReadStiDevices();
// Binds every event that a binding of gaStiEvent names (its device's
// source, its GUID) and unbinds every other one, in the keys the reader
// found and in DeviceNameStore's own device keys. ERROR_SUCCESS, or the
// error of the first write the registry refused (the others still ran).
LONG UpdateStiLaunchApplications();
