/*
 * Builds the event-record table from the in-memory bindings and takes the running executable's
 * folder, then either writes both to a per-user key or compares them with what that key holds.
 * ExportStiEvents writes the binary table first and the folder only when that write succeeded;
 * StiExportIsCurrent rebuilds the same table and folder and needs an exact byte match of both.
 */
#include "app/devices/sti_export_win.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/devices/registry_key_win.h"
#include "app/records/program_records.h"
#include "monitor/sti_event_record.h"

namespace {

constexpr char kUserKey[] = "Software\\Orvalund\\Brightwarden";
constexpr char kTableValue[] = "StiEvents";
constexpr char kSetupPathValue[] = "SetupPath";

// A free binding is a zeroed record, at the binding's own index.
void MakeTable(StiEventRecord* table) {
  // Zeroing the whole table first keeps the record of each binding without a profile all zero at
  // its own index.
  memset(table, 0, kStiEventTableBytes);
  for (int i = 0; i < kStiEventRecordCount; ++i) {
    const StiEvent& binding = gaStiEvent[i];
    if (binding.profile[0])
      SetStiEventRecord(&table[i], binding.twainds, binding.guid, binding.profile);
  }
}

std::string ProgramFolder() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  // A length equal to the buffer size means the path was cut, so no folder is given then.
  if (length == 0 || length >= sizeof(path)) return "";
  std::string folder(path, length);
  const size_t slash = folder.rfind('\\');
  if (slash == std::string::npos) return "";
  folder.resize(slash);
  // For example "C:\app.exe" cuts to "C:", which becomes "C:\".
  if (folder.size() == 2 && folder[1] == ':') folder += '\\';  // a drive's root keeps its slash
  return folder;
}

}  // namespace

LONG ExportStiEvents() {
  StiEventRecord table[kStiEventRecordCount];
  MakeTable(table);
  const std::string folder = ProgramFolder();
  HKEY created = nullptr;
  LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, kUserKey, 0, nullptr, 0,
                                KEY_SET_VALUE, nullptr, &created, nullptr);
  if (result != ERROR_SUCCESS) return result;
  result = RegSetValueExA(created, kTableValue, 0, REG_BINARY,
                          reinterpret_cast<const BYTE*>(table), DWORD(kStiEventTableBytes));
  if (result == ERROR_SUCCESS)
    result = RegSetValueExA(created, kSetupPathValue, 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(folder.c_str()),
                            DWORD(folder.size() + 1));
  RegCloseKey(created);
  return result;
}

bool StiExportIsCurrent() {
  CRegistryKey key;
  if (key.Open(HKEY_CURRENT_USER, kUserKey, KEY_READ) != ERROR_SUCCESS) return false;
  StiEventRecord expected[kStiEventRecordCount];
  MakeTable(expected);
  // One byte over the table's size, so a longer stored value fails with ERROR_MORE_DATA or the
  // size check rather than matching on its first bytes.
  std::vector<BYTE> stored(kStiEventTableBytes + 1);
  DWORD type = 0, size = DWORD(stored.size());
  if (RegQueryValueExA(key.Get(), kTableValue, nullptr, &type, stored.data(), &size) !=
          ERROR_SUCCESS ||
      type != REG_BINARY || size != kStiEventTableBytes ||
      memcmp(stored.data(), expected, kStiEventTableBytes) != 0)
    return false;
  std::string folder;
  // The stored folder must equal the one this run computes, so running the executable from another
  // folder makes the export out of date.
  return ReadRegistryText(key.Get(), kSetupPathValue, &folder) && folder == ProgramFolder();
}
