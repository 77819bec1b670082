#include "app/devices/device_events_win.h"

#include <cstring>

#include "app/devices/sti_export_win.h"
#include "app/devices/sti_registry_win.h"
#include "app/records/settings_store.h"
#include "app/texts/program_texts.h"
#include "framework/app/app_win.h"

namespace {

// "Saved, but registering needs administrator rights."
constexpr uint16_t kNotRegisteredText = 10290;

// Each binding's GUID is that of the first event found at start with its
// source (ignoring case) and its name. A binding whose event is not found
// (its scanner unplugged at this start) keeps the GUID it had, so that it
// binds again once the scanner is back; a free binding keeps none.
void AssignEventGuids() {
  for (StiEvent& binding : gaStiEvent) {
    if (!binding.profile[0]) {
      memset(binding.guid, 0, sizeof binding.guid);
      continue;
    }
    for (const StiEvent& found : gaStiDeviceEvents) {
      if (_stricmp(found.twainds, binding.twainds) == 0 &&
          strcmp(found.event, binding.event) == 0) {
        memcpy(binding.guid, found.guid, sizeof binding.guid);
        break;
      }
    }
  }
}

LONG RegisterBindings() {
  const LONG registered = UpdateStiLaunchApplications();
  const LONG exported = ExportStiEvents();
  return registered != ERROR_SUCCESS ? registered : exported;
}

}  // namespace

bool StoreDeviceEvents(HWND owner) {
  AssignEventGuids();
  SerializeStiEvents(1);
  if (RegisterBindings() == ERROR_SUCCESS) return true;
  gApp.ShowMessageText(owner, gStringTable.GetText(kProductNameText, 0), kNotRegisteredText, 0,
                       kBoxIconExclamation | kBoxOk | kBoxBoldHeading, 0);
  return false;
}

void RegisterStiBindingsIfChanged() {
  if (!StiExportIsCurrent()) RegisterBindings();
}
