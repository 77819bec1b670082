// The binding of the launching event, from what Brightwarden exported to
// the user registry. Every byte there is checked before it is believed.
#include "monitor/vigilbox_win.h"

#include <cstring>

namespace {

constexpr char kUserKey[] = "Software\\Orvalund\\Brightwarden";

// The records as stored: binary, and no more than the table holds.
bool ReadTable(HKEY key, DWORD* size) {
  DWORD type = 0;
  *size = sizeof gaStiEventRecord;
  return RegQueryValueExA(key, "StiEvents", nullptr, &type,
                          reinterpret_cast<BYTE*>(gaStiEventRecord), size) == ERROR_SUCCESS &&
         type == REG_BINARY;
}

// Brightwarden's folder, a string that ends inside its buffer.
bool ReadSetupPath(HKEY key) {
  DWORD type = 0, size = sizeof gszSetupPath;
  if (RegQueryValueExA(key, "SetupPath", nullptr, &type, reinterpret_cast<BYTE*>(gszSetupPath),
                       &size) != ERROR_SUCCESS ||
      type != REG_SZ || memchr(gszSetupPath, '\0', sizeof gszSetupPath) == nullptr) {
    gszSetupPath[0] = '\0';
    return false;
  }
  return true;
}

}  // namespace

bool FindStiEventProfile() {
  memset(gaStiEventRecord, 0, sizeof gaStiEventRecord);
  memset(gszSetupPath, 0, sizeof gszSetupPath);
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kUserKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  const bool read = ReadTable(key, &size) && ReadSetupPath(key);
  RegCloseKey(key);
  char profile[sizeof(StiEventRecord::szProfile) + 1];
  if (!read || FindStiEventRecord(gaStiEventRecord, size, gszTwainDS, gszEvent, profile) < 0)
    return false;
  memcpy(gszProfile, profile, sizeof profile);
  return true;
}
