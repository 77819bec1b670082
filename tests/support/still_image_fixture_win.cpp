/*
 * Writes fake still-image scanners into the machine registry, reads values back, and makes a key
 * read-only for a while. Each scanner's tree is deleted and then rewritten through Put. Put's
 * error strings are concatenated, so an empty result means every write succeeded.
 * CReadOnlyRegistryKey saves the key's DACL, applies one that only grants reading, and restores
 * the saved one when it is destroyed.
 */
#include "tests/support/still_image_fixture_win.h"

#include <sddl.h>

#include <cstdio>
#include <vector>

const char kStiImageClass[] = "{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}";
const char kStiScanGuid[] = "{A6C5A715-8C6E-11D2-977A-0000F87A926F}";
const char kStiCopyGuid[] = "{B441F425-8C6E-11D2-977A-0000F87A926F}";
const char kStiLongSource[] = "Fake Scanner With A Long Name 0002";
const char kStiLongEventName[] = "Scan the page and file it in the archive folder 01";
const char kStiRegisteredApps[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\StillImage\\Registered Applications";

namespace {

const char kClassRoot[] = "SYSTEM\\CurrentControlSet\\Control\\Class\\";
const char kNameStore[] = "SYSTEM\\CurrentControlSet\\Control\\StillImage\\DeviceNameStore";

// sizeof counts the closing null, so 35 means 34 visible characters.
static_assert(sizeof(kStiLongSource) == 35, "0002's source has 34 characters");
static_assert(sizeof(kStiLongEventName) == 51, "0002's first event has 50 characters");

// Creates the key if it is missing and sets a string value, or the key's default value when value
// is null. Returns "" on success, or the key and error code, so that failures from several calls
// can be concatenated.
std::string Put(const std::string& key, const char* value, const std::string& text) {
  HKEY handle = nullptr;
  LONG result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &handle, nullptr);
  if (result == ERROR_SUCCESS) {
    result = RegSetValueExA(handle, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            DWORD(text.size() + 1));
    RegCloseKey(handle);
  }
  return result == ERROR_SUCCESS ? "" : key + ": " + std::to_string(result);
}

std::string PutEvent(const std::string& device, const char* key, const std::string& name,
                     const std::string& guid, const char* launch) {
  const std::string path = device + "\\Events\\" + key;
  std::string failed = Put(path, nullptr, name) + Put(path, "GUID", guid);
  if (launch) failed += Put(path, "LaunchApplications", launch);
  return failed;
}

std::string PutScanner(const std::string& device, const char* source, bool copy) {
  // Deleting the tree first drops events and values left by an earlier run, so the device holds
  // only what is written here.
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, device.c_str());
  std::string failed = Put(device + "\\DeviceData", "TwainDS", source) +
                       PutEvent(device, "ScanButton", "Scan Button", kStiScanGuid, "OtherApp");
  if (copy) failed += PutEvent(device, "CopyButton", "Copy Button", kStiCopyGuid, "OtherApp");
  return failed;
}

}  // namespace

std::string StiEventKey(const char* device, const char* event, bool nameStore) {
  // DeviceNameStore's layout puts the events directly under the class GUID, with no device number.
  // This matches where WriteStillImageFixture writes 0000's copy.
  if (nameStore) return std::string(kNameStore) + "\\" + kStiImageClass + "\\Events\\" + event;
  return std::string(kClassRoot) + kStiImageClass + "\\" + device + "\\Events\\" + event;
}

std::string WriteStillImageFixture() {
  const std::string devices = std::string(kClassRoot) + kStiImageClass + "\\";
  std::string failed = PutScanner(devices + "0000", "Fake Scanner B", true) +
                       PutScanner(std::string(kNameStore) + "\\" + kStiImageClass,
                                  "Fake Scanner B", true) +
                       PutScanner(devices + "0001", "Fake Scanner", false);
  const std::string many = devices + "0002";
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, many.c_str());
  failed += Put(many + "\\DeviceData", "TwainDS", kStiLongSource);
  for (int i = 1; i <= 40; ++i) {
    char key[16], name[16], guid[48];
    snprintf(key, sizeof key, "Event%02d", i);
    snprintf(name, sizeof name, "Event %02d", i);
    // Each event is named from its number: i = 7 gives key "Event07", name "Event 07" and a GUID
    // ending in 07.
    snprintf(guid, sizeof guid, "{00000000-0000-0000-0000-0000000000%02d}", i);
    failed += PutEvent(many, key, i == 1 ? kStiLongEventName : name, guid, nullptr);
  }
  return failed;
}

std::string ReadHklmText(const std::string& key, const char* value) {
  char text[1024] = {};
  // RRF_RT_ANY together with the type check makes a value of any other type read as "<missing>",
  // the same as an absent value.
  DWORD size = sizeof text - 1, type = 0;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), value, RRF_RT_ANY, &type, text, &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return "<missing>";
  return text;
}

CReadOnlyRegistryKey::CReadOnlyRegistryKey(HKEY root, const std::string& path) {
  if (RegOpenKeyExA(root, path.c_str(), 0, READ_CONTROL | WRITE_DAC, &key_) != ERROR_SUCCESS) {
    key_ = nullptr;
    return;
  }
  DWORD size = 0;
  // This first call only asks for the size. A zero size, or any failure below, leaves applied_
  // false and the key unchanged.
  RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, nullptr, &size);
  original_.resize(size);
  PSECURITY_DESCRIPTOR readOnly = nullptr;
  // The SDDL grants key read to everyone in a protected DACL, so entries inherited from parent
  // keys no longer apply.
  if (size == 0 ||
      RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, &original_[0], &size) != ERROR_SUCCESS ||
      !ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;;KR;;;WD)", SDDL_REVISION_1,
                                                            &readOnly, nullptr))
    return;
  applied_ = RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, readOnly) == ERROR_SUCCESS;
  LocalFree(readOnly);
}

CReadOnlyRegistryKey::~CReadOnlyRegistryKey() {
  // Only a DACL that was actually replaced is restored, from the copy taken in the constructor.
  if (applied_) RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, &original_[0]);
  if (key_) RegCloseKey(key_);
}
