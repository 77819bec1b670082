#pragma once
// Still-image devices in the machine registry of a test prefix, which has
// the Image class key but no device: three scanners below the class key, the
// first also in DeviceNameStore's own layout.
//   0000 "Fake Scanner B": ScanButton "Scan Button" (the scan GUID) and
//        CopyButton "Copy Button", both "LaunchApplications" "OtherApp".
//   0001 "Fake Scanner": ScanButton "Scan Button" (the scan GUID), "OtherApp".
//   0002 a 34-character source with 40 events, the first named with 50
//        characters.
#include <windows.h>

#include <string>

extern const char kStiImageClass[];      // "{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}"
extern const char kStiScanGuid[];        // "{A6C5A715-8C6E-11D2-977A-0000F87A926F}"
extern const char kStiCopyGuid[];
extern const char kStiLongSource[];      // 0002's 34 characters
extern const char kStiLongEventName[];   // 0002's first event, 50 characters
extern const char kStiRegisteredApps[];  // HKLM "...\StillImage\Registered Applications"

// Writes the devices anew (earlier values replaced); "" or what failed.
std::string WriteStillImageFixture();
// The event key below HKLM of device "0000".."0002" in the class layout, or
// of 0000 in DeviceNameStore's layout (nameStore).
std::string StiEventKey(const char* device, const char* event, bool nameStore = false);
// A value as a string; "<missing>" when it is not there.
std::string ReadHklmText(const std::string& key, const char* value);

// The key read-only for everyone while this lives (the DACL only grants
// reading), then restored, as a user without rights meets it.
class CReadOnlyRegistryKey {
 public:
  CReadOnlyRegistryKey(HKEY root, const std::string& path);
  ~CReadOnlyRegistryKey();
  CReadOnlyRegistryKey(const CReadOnlyRegistryKey&) = delete;
  CReadOnlyRegistryKey& operator=(const CReadOnlyRegistryKey&) = delete;
  bool Applied() const { return applied_; }

 private:
  HKEY key_ = nullptr;
  std::string original_;
  bool applied_ = false;
};
