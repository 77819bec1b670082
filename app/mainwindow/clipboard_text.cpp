#include "app/mainwindow/clipboard_text.h"

#include <cstring>

namespace {

bool StartsWith(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    char c = *text;
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != *prefix) return false;
  }
  return true;
}

// Blanks and control characters end an address (CR, LF and TAB among them).
bool EndsAddress(char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; }

}  // namespace

bool WebAddressOf(const char* text, char* out) {
  if (!text) return false;
  while (*text == ' ' || *text == '\t') ++text;
  const char* scheme = nullptr;
  if (StartsWith(text, "http://") || StartsWith(text, "ftp://")) scheme = "";
  else if (StartsWith(text, "www.")) scheme = "http://";
  else if (StartsWith(text, "ftp.")) scheme = "ftp://";
  if (!scheme) return false;
  size_t length = 0;
  while (text[length] && !EndsAddress(text[length])) {
    if (text[length] == '"') return false;
    ++length;
  }
  const size_t head = strlen(scheme);
  if (head + length > kMaxWebAddress) return false;
  memcpy(out, scheme, head);
  memcpy(out + head, text, length);
  out[head + length] = '\0';
  return true;
}

size_t CollectedLength(const char* text) {
  const size_t length = strlen(text);
  return length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n' ? length - 2 : length;
}
