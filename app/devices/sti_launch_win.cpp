// The program's name in each event's "LaunchApplications": present for the
// events a binding names, absent from all others, and other programs'
// names left as they are.
#include <cstring>

#include "app/devices/launch_applications.h"
#include "app/devices/registry_key_win.h"
#include "app/devices/sti_keys_win.h"
#include "app/devices/sti_registry_win.h"
#include "app/texts/program_texts.h"
#include "framework/app/app_win.h"

namespace {

// Bound means this device's event: a binding with a profile and the
// event's GUID, made for this device's source. A free binding, or one whose
// event was never found when it was stored, binds nothing.
bool IsBound(const std::string& source, const std::string& guid) {
  for (const StiEvent& binding : gaStiEvent) {
    if (!binding.profile[0] || !binding.guid[0]) continue;
    if (guid == binding.guid && _stricmp(source.c_str(), binding.twainds) == 0) return true;
  }
  return false;
}

// ERROR_SUCCESS, or the error of the write the registry refused.
LONG UpdateEventKey(const std::string& path, const std::string& source) {
  CRegistryKey event;
  if (event.Open(HKEY_LOCAL_MACHINE, path, KEY_READ) != ERROR_SUCCESS) return ERROR_SUCCESS;
  std::string guid, list;
  // An event without a GUID cannot be told from another: left alone.
  if (!ReadRegistryText(event.Get(), kStiGuidValue, &guid) || guid.empty()) return ERROR_SUCCESS;
  if (guid.size() >= sizeof(StiEvent::guid)) guid.resize(sizeof(StiEvent::guid) - 1);
  if (!ReadRegistryText(event.Get(), kStiLaunchValue, &list)) {
    // A value of another type is no list of ours to rewrite.
    if (RegQueryValueExA(event.Get(), kStiLaunchValue, nullptr, nullptr, nullptr, nullptr) ==
        ERROR_SUCCESS)
      return ERROR_SUCCESS;
    list.clear();
  }
  const std::string name = gStringTable.GetText(kProductNameText, 0);
  const std::string changed = IsBound(source, guid) ? BindLaunchApplication(list, name)
                                                    : UnbindLaunchApplication(list, name);
  if (changed == list) return ERROR_SUCCESS;
  CRegistryKey writable;
  LONG result = writable.Open(HKEY_LOCAL_MACHINE, path, KEY_SET_VALUE);
  if (result == ERROR_SUCCESS)
    result = RegSetValueExA(writable.Get(), kStiLaunchValue, 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(changed.c_str()),
                            DWORD(changed.size() + 1));
  return result;
}

// DeviceNameStore's own layout: each of its subkeys a device with its
// DeviceData and Events.
LONG UpdateNameStoreDevices() {
  CRegistryKey store;
  if (store.Open(HKEY_LOCAL_MACHINE, kStiDeviceNameStore, KEY_READ) != ERROR_SUCCESS)
    return ERROR_SUCCESS;
  LONG refused = ERROR_SUCCESS;
  std::string device, event;
  for (DWORD i = 0; EnumSubkey(store.Get(), i, &device); ++i) {
    CRegistryKey deviceKey, events;
    std::string source;
    if (deviceKey.Open(store.Get(), device, KEY_READ) != ERROR_SUCCESS ||
        !ReadDeviceSource(deviceKey.Get(), &source) ||
        events.Open(deviceKey.Get(), kStiEventsSubkey, KEY_READ) != ERROR_SUCCESS)
      continue;
    const std::string eventsPath =
        std::string(kStiDeviceNameStore) + "\\" + device + "\\" + kStiEventsSubkey + "\\";
    for (DWORD e = 0; EnumSubkey(events.Get(), e, &event); ++e) {
      const LONG result = UpdateEventKey(eventsPath + event, source);
      if (refused == ERROR_SUCCESS) refused = result;
    }
  }
  return refused;
}

}  // namespace

LONG UpdateStiLaunchApplications() {
  LONG refused = ERROR_SUCCESS;
  for (int i = 0; i < kStiEventCount; ++i) {
    if (gaStiDeviceEventKeys[i].empty()) continue;
    const LONG result = UpdateEventKey(gaStiDeviceEventKeys[i], gaStiDeviceEvents[i].twainds);
    if (refused == ERROR_SUCCESS) refused = result;
  }
  const LONG result = UpdateNameStoreDevices();
  return refused == ERROR_SUCCESS ? result : refused;
}
