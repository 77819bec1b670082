#include "app/devices/sti_keys_win.h"

#include "app/devices/registry_key_win.h"
#include "app/records/program_records.h"

bool ReadDeviceSource(HKEY device, std::string* source) {
  CRegistryKey data;
  if (data.Open(device, "DeviceData", KEY_READ) != ERROR_SUCCESS ||
      !ReadRegistryText(data.Get(), "TwainDS", source))
    return false;
  // A longer name runs no further than a binding's field.
  if (source->size() >= sizeof(StiEvent::twainds)) source->resize(sizeof(StiEvent::twainds) - 1);
  return true;
}
