/*
 * Keeps one open registry handle that Open replaces and Close or the destructor releases, and
 * reads key names and string values within fixed bounds: a text is sized, read into a buffer one
 * byte longer and retried up to three times when it grew in between, and CopyCut cuts it to a
 * fixed field.
 */
#include "app/devices/registry_key_win.h"

#include <cstring>
#include <vector>

namespace {
// A value larger than this is no list of program names.
constexpr DWORD kMaxTextBytes = 1 << 20;
}  // namespace

LONG CRegistryKey::Open(HKEY parent, const std::string& path, REGSAM access) {
  // Releases any handle already held, so reopening the same object never leaks the earlier key.
  Close();
  return RegOpenKeyExA(parent, path.c_str(), 0, access, &key_);
}

LONG CRegistryKey::Close() {
  if (!key_) return ERROR_SUCCESS;
  const LONG result = RegCloseKey(key_);
  // Cleared even when closing failed, so a second Close or the destructor never closes it twice.
  key_ = nullptr;
  return result;
}

bool EnumSubkey(HKEY key, DWORD index, std::string* name) {
  char buffer[256];  // a key name has at most 255 characters
  DWORD length = sizeof(buffer);
  if (RegEnumKeyExA(key, index, buffer, &length, nullptr, nullptr, nullptr, nullptr) !=
      ERROR_SUCCESS)
    return false;
  // On success length holds the name's characters without its terminating zero.
  name->assign(buffer, length);
  return true;
}

bool ReadRegistryText(HKEY key, const char* value, std::string* text) {
  // The value may change between sizing and reading: size again then.
  for (int attempt = 0; attempt < 3; ++attempt) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, value, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size > kMaxTextBytes)
      return false;
    // One extra zero byte, so a stored string without its own terminator still ends inside the
    // buffer.
    std::vector<char> data(size + 1, '\0');
    DWORD read = size;
    const LONG result =
        RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &read);
    if (result == ERROR_MORE_DATA) continue;
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    // Terminates at the count actually read, which may be below the sized count.
    data[read < size ? read : size] = '\0';
    text->assign(data.data());
    return true;
  }
  return false;
}

void CopyCut(char* field, size_t width, const std::string& text) {
  // width must be at least 1: with width 4, "abcdef" becomes "abc" and a zero.
  const size_t length = text.size() < width - 1 ? text.size() : width - 1;
  memcpy(field, text.data(), length);
  field[length] = '\0';
}
