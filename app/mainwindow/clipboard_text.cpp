#include "app/mainwindow/clipboard_text.h"

#include <cstring>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool StartsWith(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (Lower(*text) != *prefix) return false;
  return true;
}

// Blanks and control characters end an address (CR, LF and TAB among them,
// and the no-break space that web pages put between words).
bool EndsAddress(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u <= ' ' || u == 0x7F || u == 0xA0;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The characters an address holds besides "%": letters, digits and the
// marks the address syntax itself uses. Everything else (backslash, quote,
// angle brackets, braces, "|", "^", "`", bytes beyond ASCII) is no address.
bool IsAddressCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c != '\0' && strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr;
}

// The scheme the address is written with; "www." and "ftp." name a host.
struct Prefix {
  const char* typed;    // as compared, lower-case
  const char* written;  // put in front of the host
  size_t skipped;       // characters of the text the written form replaces
};
const Prefix kPrefixes[] = {
    {"http://", "http://", 7},
    {"ftp://", "ftp://", 6},
    {"www.", "http://", 0},
    {"ftp.", "ftp://", 0},
};

}  // namespace

bool WebAddressOf(const char* text, char* out) {
  if (!text) return false;
  while (*text == ' ' || *text == '\t') ++text;
  const Prefix* prefix = nullptr;
  for (const Prefix& candidate : kPrefixes)
    if (StartsWith(text, candidate.typed)) {
      prefix = &candidate;
      break;
    }
  if (!prefix) return false;
  const char* rest = text + prefix->skipped;
  size_t length = 0;
  for (; rest[length] && !EndsAddress(rest[length]); ++length) {
    if (length >= kMaxWebAddress) return false;
    const char c = rest[length];
    if (c == '%') {
      if (!IsHexDigit(rest[length + 1]) || !IsHexDigit(rest[length + 2])) return false;
    } else if (!IsAddressCharacter(c)) {
      return false;
    }
  }
  // A scheme without a host names nothing to open.
  if (length == 0 || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return false;
  const size_t head = strlen(prefix->written);
  if (head + length > kMaxWebAddress) return false;
  memcpy(out, prefix->written, head);
  memcpy(out + head, rest, length);
  out[head + length] = '\0';
  return true;
}

size_t CollectedLength(const char* text) {
  const size_t length = strlen(text);
  return length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n' ? length - 2 : length;
}
