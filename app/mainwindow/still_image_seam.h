#pragma once
// Still-image device events: the devices read at start and the Device Events
// page's two uses of them. Null entries: the device table stays empty, and
// the page keeps Add and Edit disabled.
#include <windows.h>

struct StiEvent;

struct StillImageSeam {
  // Reads the still-image devices and their events from the registry.
  void (*pfnReadDevices)();
  // Edit Profile Event (dialog 2012) over one binding, owned by owner; true
  // only when it ended with OK and the profile, source and event are filled.
  bool (*pfnEditDeviceEvent)(HWND owner, StiEvent* binding);
  // Stores the bindings of gaStiEvent (source, event, profile; free entries
  // zeroed): gives each its event's GUID from the devices read at start,
  // saves the section "StiEvents", adds or removes the program in every
  // event's registered applications and exports the bindings for Vigilbox.
  // A refused registry write shows one warning owned by owner and gives
  // false; the rest is still stored.
  bool (*pfnStoreDeviceEvents)(HWND owner);
};
extern StillImageSeam gStillImageSeam;
