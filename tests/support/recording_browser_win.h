#pragma once
// Wine hands web addresses to the browsers its registry names; a script
// that logs what it gets (BW_BROWSER_SCRIPT, written by the test's CMake
// file) stands in for them while the holder lives.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

class CRecordingBrowser {
 public:
  CRecordingBrowser() {
    const char* script = getenv("BW_BROWSER_SCRIPT");
    if (!script) return;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\WineBrowser", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &m_key, nullptr) != ERROR_SUCCESS)
      return;
    // Quoted: Wine splits each browser's entry into words, and the path may
    // hold blanks.
    const std::string quoted = "\"" + std::string(script) + "\"";
    m_ok = RegSetValueExA(m_key, "Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(quoted.c_str()),
                          DWORD(quoted.size() + 1)) == ERROR_SUCCESS;
  }
  ~CRecordingBrowser() {
    if (!m_key) return;
    RegDeleteValueA(m_key, "Browsers");
    RegCloseKey(m_key);
  }
  CRecordingBrowser(const CRecordingBrowser&) = delete;
  CRecordingBrowser& operator=(const CRecordingBrowser&) = delete;
  bool Ready() const { return m_ok; }

 private:
  HKEY m_key = nullptr;
  bool m_ok = false;
};
