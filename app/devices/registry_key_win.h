#pragma once
// A registry key that closes itself, and the bounded readers the still-image
// keys need: their values come from drivers and other programs, so a text
// is taken only as a string type, sized first and cut to what its field holds.
#include <windows.h>

#include <string>

class CRegistryKey {
 public:
  CRegistryKey() = default;
  ~CRegistryKey() { Close(); }
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;

  // Opens parent\path (parent an open key or a root); the error code.
  LONG Open(HKEY parent, const std::string& path, REGSAM access);
  LONG Close();
  HKEY Get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr; }

 private:
  HKEY key_ = nullptr;
};

// The name of subkey index of the key; false past the last.
bool EnumSubkey(HKEY key, DWORD index, std::string* name);
// The whole text of a REG_SZ or REG_EXPAND_SZ value up to its first zero;
// false when it is missing, of another type or unreadable.
bool ReadRegistryText(HKEY key, const char* value, std::string* text);
// The text cut to width - 1 characters and zero-terminated in field.
void CopyCut(char* field, size_t width, const std::string& text);
