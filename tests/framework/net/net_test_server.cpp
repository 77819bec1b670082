/*
 * Reads the key/value file named by the BW_NET_SERVER environment variable to learn the local test
 * server's listener ports, CA certificate path and connection log path. It then builds request
 * URLs for those listeners and parses the tab-separated connection log back into LoggedConnection
 * entries. The constructor must run first, because every other method looks up keys in the pairs
 * it stored; a missing file or key gives empty strings and port 0. The log readers reopen the file
 * on each call, so they see every connection logged up to that moment. Free helpers make unique
 * request tokens, SHA-256 hex digests and percent-encoded query values.
 */
#include "tests/framework/net/net_test_server.h"

#include <openssl/sha.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/test_paths.h"

namespace {

// Turns each two-digit hex pair into one byte, e.g. "4f4b" into "OK"; an odd trailing digit is
// dropped, and std::stoi throws on a pair with no leading hex digit.
std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

}  // namespace

CNetTestServer::CNetTestServer() {
  const char* path = getenv("BW_NET_SERVER");
  // An unset or empty variable stops here with the reason kept in m_why, and no file is read.
  if (!path || !*path) {
    m_why = "BW_NET_SERVER is not set (run through run_with_server.sh)";
    return;
  }
  // The path is mapped through HostPathToLocal before opening; an unreadable file simply yields no
  // pairs.
  std::ifstream in(HostPathToLocal(path));
  // "key value" lines; a value (a path) may hold blanks.
  std::string line;
  while (std::getline(in, line)) {
    // Splits at the first blank only, so the value keeps any further blanks; a line without a
    // blank is skipped, and duplicate keys are all kept although Value returns the first.
    const size_t blank = line.find(' ');
    if (blank != std::string::npos) m_values.emplace_back(line.substr(0, blank), line.substr(blank + 1));
  }
  // Success rests only on the "plain" listener having a nonzero port.
  m_ok = Port("plain") > 0;
  if (!m_ok) m_why = std::string("no ports in ") + path;
}

std::string CNetTestServer::Value(const std::string& key) const {
  for (const auto& kv : m_values)
    if (kv.first == key) return kv.second;
  return std::string();
}

int CNetTestServer::Port(const std::string& listener) const {
  std::string v = Value(listener);
  // atoi gives 0 for non-numeric text as well, so callers cannot tell a bad value from a missing
  // one.
  return v.empty() ? 0 : atoi(v.c_str());
}

std::string CNetTestServer::Url(const std::string& listener, const std::string& path,
                                const std::string& host) const {
  bool plain = listener == "plain" || listener == "silent" || listener == "refused";
  return std::string(plain ? "http://" : "https://") + host + ":" +
         std::to_string(Port(listener)) + path;
}

std::string CNetTestServer::CaPemPath() const { return HostPathToLocal(Value("ca")); }

// Each line holds listener, TLS, SNI, target and request fields separated by tabs; missing
// trailing fields stay empty, and a request of "-" means none was recorded, otherwise it is
// hex-encoded.
std::vector<LoggedConnection> CNetTestServer::ReadLog() const {
  std::vector<LoggedConnection> all;
  std::ifstream in(HostPathToLocal(Value("log")));
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    LoggedConnection c;
    std::string request;
    std::getline(fields, c.listener, '\t');
    std::getline(fields, c.tls, '\t');
    std::getline(fields, c.sni, '\t');
    std::getline(fields, c.target, '\t');
    std::getline(fields, request, '\t');
    c.request = request == "-" ? std::string() : FromHex(request);
    all.push_back(c);
  }
  return all;
}

// An empty token matches every connection; otherwise a connection matches when its target contains
// the token.
std::vector<LoggedConnection> CNetTestServer::Connections(const std::string& token) const {
  std::vector<LoggedConnection> found;
  for (const LoggedConnection& c : ReadLog())
    if (token.empty() || c.target.find(token) != std::string::npos) found.push_back(c);
  return found;
}

std::vector<LoggedConnection> CNetTestServer::ConnectionsSince(size_t since) const {
  std::vector<LoggedConnection> all = ReadLog();
  // since counts lines already seen, e.g. from LogLines(); with 5 lines and since 3, the last 2
  // come back.
  if (since >= all.size()) return {};
  return std::vector<LoggedConnection>(all.begin() + long(since), all.end());
}

size_t CNetTestServer::LogLines() const { return ReadLog().size(); }

std::string UniqueToken(const char* what) {
  // One atomic counter shared by all callers, so tokens stay distinct across threads in this
  // process; text past 95 characters is cut.
  static std::atomic<int> counter{0};
  char token[96];
  snprintf(token, sizeof(token), "%s-%d", what, ++counter);
  return token;
}

std::string Sha256Hex(const uint8_t* data, size_t n) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(data, n, digest);
  std::string hex;
  char pair[3];
  for (unsigned char byte : digest) {
    snprintf(pair, sizeof(pair), "%02x", byte);
    hex += pair;
  }
  return hex;
}

std::string PercentEncode(const std::string& text) {
  // Digits, ASCII letters and '.' pass unchanged and every other byte becomes %XX in upper-case
  // hex, so "1.0.1 x" becomes "1.0.1%20x".
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.';
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}
