#pragma once
// Where the still-image devices are in the machine registry, and what of a
// device both the reader and the writer take.
#include <windows.h>

#include <string>

constexpr char kStiDeviceNameStore[] =
    "SYSTEM\\CurrentControlSet\\Control\\StillImage\\DeviceNameStore";
constexpr char kStiClassKey[] = "SYSTEM\\CurrentControlSet\\Control\\Class";
constexpr char kStiEventsSubkey[] = "Events";
constexpr char kStiGuidValue[] = "GUID";
constexpr char kStiLaunchValue[] = "LaunchApplications";

// The device's TWAIN data-source name ("DeviceData", "TwainDS"), cut as a
// binding holds it; false when it has none.
bool ReadDeviceSource(HKEY device, std::string* source);
