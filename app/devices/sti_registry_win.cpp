/*
 * Fills two parallel tables entry for entry from the machine registry: each subkey name under the
 * device name store names a class key, and each device under that class key adds its source and
 * each event's name and GUID, with the event's key path for the writer. Filling stops at
 * kStiEventCount entries over all devices.
 */
#include "app/devices/sti_registry_win.h"

#include <cstring>

#include "app/devices/registry_key_win.h"
#include "app/devices/sti_keys_win.h"

StiEvent gaStiDeviceEvents[kStiEventCount];
std::string gaStiDeviceEventKeys[kStiEventCount];

namespace {

// The device's events from its key at devicePath, each into the next
// entry of the table while there is one.
void AddDeviceEvents(const std::string& devicePath, int* count) {
  CRegistryKey device;
  if (device.Open(HKEY_LOCAL_MACHINE, devicePath, KEY_READ) != ERROR_SUCCESS) return;
  std::string source;
  if (!ReadDeviceSource(device.Get(), &source)) return;
  CRegistryKey events;
  if (events.Open(device.Get(), kStiEventsSubkey, KEY_READ) != ERROR_SUCCESS) return;
  // Lets the end tell whether this device added any event.
  const int first = *count;
  std::string name, text;
  for (DWORD i = 0; *count < kStiEventCount && EnumSubkey(events.Get(), i, &name); ++i) {
    CRegistryKey event;
    // An event key that cannot be opened takes no entry, so the table stays without gaps.
    if (event.Open(events.Get(), name, KEY_READ) != ERROR_SUCCESS) continue;
    StiEvent& entry = gaStiDeviceEvents[*count];
    CopyCut(entry.twainds, sizeof entry.twainds, source);
    // A null value name reads the key's default value, taken as the event's name.
    if (ReadRegistryText(event.Get(), nullptr, &text))
      CopyCut(entry.event, sizeof entry.event, text);
    if (ReadRegistryText(event.Get(), kStiGuidValue, &text))
      CopyCut(entry.guid, sizeof entry.guid, text);
    // Set only here, so a device-only entry below keeps an empty key path.
    gaStiDeviceEventKeys[*count] = devicePath + "\\" + kStiEventsSubkey + "\\" + name;
    ++*count;
  }
  if (*count == first && *count < kStiEventCount) {
    CopyCut(gaStiDeviceEvents[*count].twainds, sizeof gaStiDeviceEvents[*count].twainds, source);
    ++*count;
  }
}

}  // namespace

void ReadStiDevices() {
  // Cleared first so a second call leaves no entries of the previous read.
  memset(gaStiDeviceEvents, 0, sizeof gaStiDeviceEvents);
  for (std::string& key : gaStiDeviceEventKeys) key.clear();
  CRegistryKey store;
  if (store.Open(HKEY_LOCAL_MACHINE, kStiDeviceNameStore, KEY_READ) != ERROR_SUCCESS) return;
  int count = 0;
  std::string className, device;
  for (DWORD i = 0; count < kStiEventCount && EnumSubkey(store.Get(), i, &className); ++i) {
    const std::string classPath = std::string(kStiClassKey) + "\\" + className;
    CRegistryKey devices;
    if (devices.Open(HKEY_LOCAL_MACHINE, classPath, KEY_READ) != ERROR_SUCCESS) continue;
    for (DWORD d = 0; count < kStiEventCount && EnumSubkey(devices.Get(), d, &device); ++d)
      AddDeviceEvents(classPath + "\\" + device, &count);
  }
}
