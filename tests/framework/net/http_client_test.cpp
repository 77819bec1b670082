// The HTTP client and its socket against the local test server, plain and
// TLS: the bytes of each request, protocols and trust, framing, statuses
// and redirects, time limits and stops.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "framework/net/http_client.h"
#include "tests/framework/net/net_test_server.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Body(const CHttpClient& client) {
  return std::string(reinterpret_cast<const char*>(client.GetBody()), size_t(client.GetBodyLength()));
}

// Base64 from OpenSSL, for the expected Authorization header.
std::string OpenSslBase64(const std::string& text) {
  std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                          reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
  out.resize(size_t(n));
  return out;
}

class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new CNetTestServer();
    // A child run to check the untrusted case keeps the CA out.
    if (server->Available() && !getenv("BW_NET_UNTRUSTED")) TrustTestAuthority(*server, true);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(server->Available()) << server->Why(); }

  // The connections the server logged while `fetch` ran (on `listener`
  // only, when given), waiting up to 10 s for at least `expected` of them (a
  // refused handshake is logged when the client has already gone).
  template <class Fetch>
  std::vector<LoggedConnection> Logged(Fetch fetch, size_t expected = 0, bool settle = false,
                                       const std::string& listener = "") {
    size_t before = settle ? QuietLogLines() : server->LogLines();
    fetch();
    auto start = Clock::now();
    auto since = [&] {
      std::vector<LoggedConnection> logged = server->ConnectionsSince(before);
      if (!listener.empty())
        logged.erase(std::remove_if(logged.begin(), logged.end(),
                                    [&](const LoggedConnection& l) { return l.listener != listener; }),
                     logged.end());
      return logged;
    };
    std::vector<LoggedConnection> logged = since();
    while (logged.size() < expected && MsSince(start) < 10000) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      logged = since();
    }
    return logged;
  }

  // The log's length once earlier connections stopped adding to it (a
  // handshake the client refused is logged when the server notices).
  static size_t QuietLogLines() {
    size_t lines = server->LogLines();
    auto quietSince = Clock::now();
    auto start = quietSince;
    while (MsSince(quietSince) < 100 && MsSince(start) < 2000) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      size_t now = server->LogLines();
      if (now != lines) {
        lines = now;
        quietSince = Clock::now();
      }
    }
    return lines;
  }

  static CNetTestServer* server;
};

CNetTestServer* HttpClientTest::server = nullptr;

TEST_F(HttpClientTest, RequestBytesAreExactAndHeadersInOrder) {
  const std::string host = "localhost:" + std::to_string(server->Port("plain"));
  CHttpClient client;
  std::string token = UniqueToken("plain");
  ASSERT_EQ(0, client.Get(server->Url("plain", "/echo/" + token).c_str(), nullptr, nullptr,
                          nullptr, 0, true));
  EXPECT_EQ("hello from the server\n", Body(client));
  auto logged = server->Connections(token);
  ASSERT_EQ(1u, logged.size());
  EXPECT_EQ("GET /echo/" + token + " HTTP/1.0\r\nHost: " + host + "\r\n\r\n", logged[0].request);

  // 71 bytes of user and password: one header line, no break inside.
  std::string user(40, 'u'), password(30, 'p');
  char since[64] = "Sat, 01 Jan 2000 00:00:00 GMT";
  token = UniqueToken("auth");
  ASSERT_EQ(0, client.Get(server->Url("plain", "/echo/" + token).c_str(), user.c_str(),
                          password.c_str(), since, sizeof(since), true));
  logged = server->Connections(token);
  ASSERT_EQ(1u, logged.size());
  EXPECT_EQ("GET /echo/" + token + " HTTP/1.0\r\nAuthorization: Basic " +
                OpenSslBase64(user + ":" + password) + "\r\nHost: " + host +
                "\r\nIf-Modified-Since: Sat, 01 Jan 2000 00:00:00 GMT\r\n\r\n",
            logged[0].request);

  // Last-Modified comes back, cut to the buffer, which is never overrun.
  struct {
    char text[10];
    char guard[6];
  } small = {"", "GUARD"};
  ASSERT_EQ(0, client.Get(server->Url("plain", "/raw/lastmod").c_str(), nullptr, nullptr,
                          small.text, sizeof(small.text), true));
  EXPECT_STREQ("Wed, 21 O", small.text);
  EXPECT_STREQ("GUARD", small.guard);
  char full[64] = "";
  ASSERT_EQ(0, client.Get(server->Url("plain", "/raw/lastmod").c_str(), nullptr, nullptr, full,
                          sizeof(full), true));
  EXPECT_STREQ("Wed, 21 Oct 2015 07:28:00 GMT", full);
}

TEST_F(HttpClientTest, TlsIsVersion12WithTheServerNameForNamesOnly) {
  // One client throughout: each Get takes scheme and port from its own URL,
  // nothing from the one before.
  CHttpClient client;
  struct Case {
    const char* listener;
    const char* host;
    const char* tls;
    const char* sni;
  } cases[] = {{"good", "localhost", "TLSv1.2", "localhost"},
               {"good", "127.0.0.1", "TLSv1.2", "-"},
               {"plain", "localhost", "-", "-"},
               {"good", "localhost", "TLSv1.2", "localhost"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.listener) + " " + c.host);
    std::string token = UniqueToken("tls");
    ASSERT_EQ(0, client.Get(server->Url(c.listener, "/echo/" + token, c.host).c_str(), nullptr,
                            nullptr, nullptr, 0, true));
    auto logged = server->Connections(token);
    ASSERT_EQ(1u, logged.size());
    EXPECT_EQ(c.listener, logged[0].listener);
    EXPECT_EQ(c.tls, logged[0].tls);
    EXPECT_EQ(c.sni, logged[0].sni);
  }
  // A body of 1 MiB arrives whole: its hash equals that of curl's copy.
  ASSERT_EQ(0, client.Get(server->Url("good", "/bytes/1048576").c_str(), nullptr, nullptr, nullptr,
                          0, true));
  ASSERT_EQ(1048576, client.GetBodyLength());
  EXPECT_EQ(server->Value("sha256_1m"), Sha256Hex(client.GetBody(), 1048576));
}

TEST_F(HttpClientTest, EachConnectionSpeaksExactlyTheChosenProtocol) {
  struct Case {
    const char* listener;
    int protocol;
    int result;
    const char* version;
  } cases[] = {
      {"old", kTlsV10, 0, "TLSv1"},    {"old", kTlsV11, 0, "TLSv1.1"},
      {"old", kTlsV12, 13, nullptr},   {"good", kTlsV10, 13, nullptr},
      {"good", kTlsV11, 13, nullptr},  {"good", kTlsV12, 0, "TLSv1.2"},
      {"good", kTlsSsl3, 13, nullptr}, {"old", kTlsSsl3, 13, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.listener) + " protocol " + std::to_string(c.protocol));
    CSocket socket;
    ASSERT_EQ(c.result, socket.Connect("localhost", server->Port(c.listener), c.protocol, 5));
    if (c.result != 0) {
      EXPECT_FALSE(socket.IsConnected());
      continue;
    }
    std::string token = UniqueToken("protocol");
    std::string request = "GET /echo/" + token + " HTTP/1.0\r\n\r\n";
    ASSERT_EQ(0, socket.Send(request.c_str(), 0));
    CByteBuffer reply;
    ASSERT_EQ(0, socket.ReceiveUntil(&reply, nullptr, -1));
    EXPECT_EQ(0, socket.Close());
    auto logged = server->Connections(token);
    ASSERT_EQ(1u, logged.size());
    EXPECT_EQ(c.version, logged[0].tls);
  }
}

TEST_F(HttpClientTest, OnlyTrustedServersForTheRightNameGetARequest) {
  struct Case {
    const char* listener;
    const char* host;
    int result;
  } cases[] = {
      {"good", "localhost", 0},       {"good", "127.0.0.1", 0},
      {"wrongname", "localhost", 13}, {"expired", "localhost", 13},
      {"selfsigned", "localhost", 13}, {"otherca", "localhost", 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.listener) + " as " + c.host);
    std::string token = UniqueToken("trust");
    auto logged = Logged(
        [&] {
          CSocket socket;
          EXPECT_EQ(c.result, socket.Connect(c.host, server->Port(c.listener), kTlsV12, 5));
          socket.Close();
          CHttpClient client;
          EXPECT_EQ(c.result == 0 ? 0 : 105,
                    client.Get(server->Url(c.listener, "/echo/" + token, c.host).c_str(), nullptr,
                               nullptr, nullptr, 0, true));
        },
        // A handshake refused in the case before may be logged late, on its
        // own listener: only this case's listener counts.
        2, true, c.listener);
    // Two connections; a request only on the trusted one that asked.
    ASSERT_EQ(2u, logged.size());
    size_t requests = 0;
    for (const LoggedConnection& l : logged) requests += l.request.empty() ? 0 : 1;
    EXPECT_EQ(c.result == 0 ? 1u : 0u, requests);
  }
}

// Without the test CA among the trusted roots the good server fails too:
// checked in a child process of its own, which starts without it.
TEST_F(HttpClientTest, NoServerIsTrustedWithoutTheTestAuthority) {
  if (!getenv("BW_NET_UNTRUSTED")) {
    EXPECT_EQ(0, RunWithoutTestAuthority(*server, "HttpClientTest.NoServerIsTrustedWithoutTheTestAuthority"));
    return;
  }
  for (const char* host : {"localhost", "127.0.0.1"}) {
    CSocket socket;
    auto logged = Logged(
        [&] { EXPECT_EQ(13, socket.Connect(host, server->Port("good"), kTlsV12, 5)); }, 1, true);
    ASSERT_EQ(1u, logged.size());
    EXPECT_TRUE(logged[0].request.empty());
  }
}

TEST_F(HttpClientTest, BodiesAreWholeOrAnError) {
  const std::string framed = "framed body bytes\n";
  std::string toClose;
  for (int i = 0; i < 100; ++i) toClose += framed;
  struct Case {
    const char* name;
    int result;
    std::string body;
    double withinMs;
  } cases[] = {
      {"onesegment", 0, framed, 0},   {"trickle", 0, framed, 0},
      {"toclose", 0, toClose, 0},     {"cl0", 0, "", 100},
      {"closeearly", 101, "", 0},     {"midbody", 101, "", 0},
      {"clhuge", 101, "", 0},         {"clneg", 101, "", 0},
      {"cltwo", 101, "", 0},          {"chunked", 101, "", 0},
      {"oversize", 101, "", 0},       {"oversizetoclose", 101, "", 0},
      {"nothttp", 101, "", 0},        {"html", 101, "", 0},
      {"continue", 101, "", 0},       {"hugehead", 101, "", 1000},
  };
  for (const char* listener : {"plain", "good"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(listener) + " " + c.name);
      // The TLS handshake alone can take longer than a framing limit on a
      // busy machine: there the limit is the server's hold of 5 s, far off.
      double limit = strcmp(listener, "plain") == 0 ? c.withinMs : 1000;
      // A timed case counts the best of three tries: the bound is the
      // client's, not the load of the machine.
      double best = 1e9;
      for (int attempt = 0; attempt < (c.withinMs > 0 ? 3 : 1) && best >= limit; ++attempt) {
        CHttpClient client;
        client.SetBodyLimit(64 * 1024);
        auto start = Clock::now();
        EXPECT_EQ(c.result, client.Get(server->Url(listener, std::string("/raw/") + c.name).c_str(),
                                       nullptr, nullptr, nullptr, 0, true));
        best = std::min(best, MsSince(start));
        EXPECT_EQ(c.body, Body(client));
        // Never more memory than the limit, and none for a length that was
        // announced but refused.
        EXPECT_LE(client.m_response.capacity, 64 * 1024 + 1);
      }
      if (c.withinMs > 0) {
        EXPECT_LT(best, limit);
      }
    }
  }
  // The default limit is 16 MiB: one byte more is refused before reading.
  CHttpClient client;
  EXPECT_EQ(101, client.Get(server->Url("plain", "/raw/oversize").c_str(), nullptr, nullptr,
                            nullptr, 0, true));
  EXPECT_LE(client.m_response.capacity, 4096);
}

TEST_F(HttpClientTest, ATlsBodyDamagedOnTheWayIsNeverASuccess) {
  // 70,005 bytes without a length, direct and through proxies that flip one
  // bit of the server's stream, or cut it, 40,000 bytes in.
  CHttpClient reference;
  ASSERT_EQ(0, reference.Get(server->Url("good", "/bytes/70005").c_str(), nullptr, nullptr,
                             nullptr, 0, true));
  const std::string whole = Body(reference);
  ASSERT_EQ(70005u, whole.size());
  struct Case {
    const char* listener;
    int result;
  } cases[] = {{"good", 0}, {"flipped", 101}, {"cut", 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listener);
    CHttpClient client;
    EXPECT_EQ(c.result, client.Get(server->Url(c.listener, "/unframed/70005").c_str(), nullptr,
                                   nullptr, nullptr, 0, true));
    EXPECT_EQ(c.result == 0 ? whole : std::string(), Body(client));
  }
}

TEST_F(HttpClientTest, StatusesAndRedirects) {
  const std::string plain = std::to_string(server->Port("plain"));
  const std::string good = std::to_string(server->Port("good"));
  struct Case {
    const char* listener;
    std::string path;
    int result;
    size_t requests;
    const char* body;
  } cases[] = {
      {"plain", "/status/404", 404, 1, nullptr},
      {"plain", "/status/410", 410, 1, nullptr},
      {"plain", "/status/405", 405, 1, nullptr},
      {"plain", "/status/304", 304, 1, nullptr},
      {"plain", "/status/503", 500, 1, nullptr},
      {"plain", "/status/500", 500, 1, nullptr},
      {"plain", "/status/100", 101, 1, nullptr},
      {"plain", "/status/204", 0, 1, "status body\n"},
      {"plain", "/chain/3", 0, 4, "end of chain\n"},
      {"good", "/chain/3", 0, 4, "end of chain\n"},
      {"plain", "/go?to=https://localhost:{good}/landed", 0, 2, "hello from the server\n"},
      {"good", "/go?to=http://localhost:{plain}/landed", 300, 1, nullptr},
      {"plain", "/go/dir/page?to=next", 0, 2, "/go/dir/next"},
      {"plain", "/go/dir/page?to=../up", 0, 2, "/go/up"},
      {"plain", "/go?to=//127.0.0.1:{plain}/go/net", 0, 2, "/go/net"},
      {"plain", "/go?to=/status/404&code=307", 404, 2, nullptr},
      {"plain", "/go?to=/status/200&code=405", 405, 1, nullptr},
      {"plain", "/loop/a", 300, 11, nullptr},
      {"plain", "/self", 300, 1, nullptr},
      {"plain", "/raw/longlocation", 300, 1, nullptr},
      {"plain", "/raw/contentlocation", 300, 1, nullptr},
      {"plain", "/go?to=file:///etc/passwd", 300, 1, nullptr},
      {"plain", "/go?to=ftp://localhost/x", 300, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.listener) + c.path);
    CHttpClient client;
    int result = -1;
    auto logged = Logged([&] {
      result = client.Get(server->Url(c.listener, c.path).c_str(), nullptr, nullptr, nullptr, 0, true);
    });
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(c.requests, logged.size());
    if (c.body) {
      EXPECT_EQ(c.body, Body(client));
    }
  }
}

TEST_F(HttpClientTest, CredentialsStayWithTheirHost) {
  // Same host and TLS: kept. Plain text, or another host: dropped.
  struct Case {
    const char* listener;
    std::string to;
    bool kept;
  } cases[] = {
      {"good", "/go?to=/echo/{token}", true},
      {"plain", "/go?to=/echo/{token}", false},
      {"good", "/go?to=https://127.0.0.1:{good}/echo/{token}", false},
  };
  for (const Case& c : cases) {
    std::string token = UniqueToken("credentials");
    std::string path = c.to;
    path.replace(path.find("{token}"), 7, token);
    CHttpClient client;
    ASSERT_EQ(0, client.Get(server->Url(c.listener, path).c_str(), "user", "secret", nullptr, 0,
                            true));
    std::vector<LoggedConnection> landed;
    for (const LoggedConnection& l : server->Connections(token))
      if (l.target == "/echo/" + token) landed.push_back(l);
    ASSERT_EQ(1u, landed.size());
    EXPECT_EQ(c.kept, landed[0].request.find("Authorization:") != std::string::npos) << path;
  }
}

TEST_F(HttpClientTest, BadAddressesRefusedPortsAndSlowServersEndInTime) {
  const char* badUrls[] = {"http:///x", "http://localhost/\r\nX: y", "http://localhost:0/",
                           "http://localhost:65536/", "gopher://localhost/", "localhost/echo"};
  for (const char* url : badUrls) {
    CHttpClient client;
    auto logged = Logged([&] { EXPECT_EQ(106, client.Get(url, nullptr, nullptr, nullptr, 0, true)) << url; });
    EXPECT_TRUE(logged.empty()) << url;
  }
  // A refused port fails at once, not at the connect's 30 s; best of three.
  double best = 1e9;
  for (int attempt = 0; attempt < 3 && best >= 1000; ++attempt) {
    CHttpClient client;
    auto start = Clock::now();
    EXPECT_EQ(105, client.Get(server->Url("refused", "/").c_str(), nullptr, nullptr, nullptr, 0, true));
    best = std::min(best, MsSince(start));
  }
  EXPECT_LT(best, 1000);

  // A silent server ends at the idle limit; a trickle that is never idle
  // ends at the time limit of the whole Get. The upper bound only says that
  // nothing waits for the server: its 30 s of silence, its 6 s of trickle.
  struct Limit {
    const char* listener;
    const char* path;
    int32_t idleMs;
    int32_t totalMs;
    double atLeastMs;
  } limits[] = {{"silent", "/", 300, 300000, 290}, {"plain", "/trickle?for=6", 60000, 500, 490},
                {"good", "/trickle?for=6", 60000, 500, 490}};
  for (const Limit& l : limits) {
    SCOPED_TRACE(std::string(l.listener) + l.path);
    CHttpClient client;
    client.SetIdleLimit(l.idleMs);
    client.SetTimeLimit(l.totalMs);
    auto start = Clock::now();
    EXPECT_EQ(101, client.Get(server->Url(l.listener, l.path).c_str(), nullptr, nullptr, nullptr, 0,
                              true));
    double took = MsSince(start);
    EXPECT_GE(took, l.atLeastMs);
    EXPECT_LT(took, 5000);
    EXPECT_EQ(0, client.GetBodyLength());
  }
}

// A resolver that never answers for one name (it gives up after 3 s, so
// that its threads end); every other name as the system resolves it.
const char kStalledName[] = "lookup.stalls.invalid";
bool StallingLookup(const char* host, uint32_t* address) {
  if (strcmp(host, kStalledName) != 0) return NetResolveHost(host, address);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  return false;
}

TEST_F(HttpClientTest, AStopFromAnotherThreadEndsEveryWait) {
  const std::string stalledHandshake = "https://localhost:" + std::to_string(server->Port("silent")) + "/";
  const std::string stalledLookup = std::string("http://") + kStalledName + "/";
  SetHostLookup(StallingLookup);
  struct Case {
    const char* what;
    std::string url;
    double withinMs;
  } cases[] = {
      {"plain trickle", server->Url("plain", "/trickle"), 150},
      {"TLS trickle", server->Url("good", "/trickle"), 150},
      {"stalled handshake", stalledHandshake, 150},
      {"stalled lookup", stalledLookup, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every try must end stopped; the delay counts the best of three, so
    // that a busy machine's scheduling is not taken for the client's.
    double best = 1e9;
    for (int attempt = 0; attempt < 3 && best >= c.withinMs; ++attempt) {
      std::atomic<uint8_t> stop{0};
      CHttpClient client;
      client.SetAbortFlag(&stop);
      std::atomic<int> result{-1};
      Clock::time_point ended;
      std::thread fetch([&] {
        result = client.Get(c.url.c_str(), nullptr, nullptr, nullptr, 0, true);
        ended = Clock::now();
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_EQ(-1, result.load()) << "ended before the stop";
      auto raised = Clock::now();
      stop = 1;
      fetch.join();
      EXPECT_EQ(102, result.load());
      best = std::min(best, std::chrono::duration<double, std::milli>(ended - raised).count());
      EXPECT_EQ(0, client.GetBodyLength());
      EXPECT_FALSE(client.m_socket.IsConnected());
    }
    EXPECT_LT(best, c.withinMs);
  }
  SetHostLookup(nullptr);
}

TEST_F(HttpClientTest, EveryLookupOfARunOfConnectsEnds) {
  // Each lookup of a name runs on a thread of its own. Under Wine a thread
  // let go before it had run sometimes never ran, and that connect waited
  // out its whole limit: about one lookup in fifty on a busy machine.
  const int32_t port = server->Port("plain");
  int failed = 0;
  double worst = 0;
  for (int i = 0; i < 200; ++i) {
    CSocket socket;
    auto start = Clock::now();
    if (socket.Connect("localhost", port, kTlsNone, 5) != 0) ++failed;
    worst = std::max(worst, MsSince(start));
    socket.Close();
  }
  EXPECT_EQ(0, failed);
  EXPECT_LT(worst, 5000);
}

TEST_F(HttpClientTest, TheSocketHandsOutPutBackBytesFirst) {
  for (int tls : {kTlsNone, kTlsV12}) {
    SCOPED_TRACE(tls);
    CSocket socket;
    ASSERT_EQ(0, socket.Connect("localhost", server->Port(tls ? "good" : "plain"), tls, 5));
    EXPECT_EQ(2, socket.Connect("localhost", server->Port("plain"), kTlsNone, 5));
    ASSERT_EQ(0, socket.Send("GET /raw/toclose HTTP/1.0\r\n\r\n", 0));
    // Line by line: the bytes after each delimiter wait for the next call.
    CByteBuffer line;
    ASSERT_EQ(0, socket.ReceiveUntil(&line, "\r\n", -1));
    EXPECT_EQ("HTTP/1.0 200 OK\r\n", std::string(reinterpret_cast<char*>(line.data), size_t(line.count)));
    ASSERT_EQ(0, socket.ReceiveUntil(&line, "\r\n", -1));
    EXPECT_EQ("\r\n", std::string(reinterpret_cast<char*>(line.data), size_t(line.count)));
    // A maximum ends a read early; the rest still follows in order.
    ASSERT_EQ(0, socket.ReceiveUntil(&line, nullptr, 7));
    EXPECT_EQ("framed ", std::string(reinterpret_cast<char*>(line.data), size_t(line.count)));
    char small[5] = {};
    ASSERT_EQ(4, socket.Receive(small, 4));
    EXPECT_STREQ("body", small);
    ASSERT_EQ(0, socket.ReceiveUntil(&line, nullptr, -1));
    std::string rest(reinterpret_cast<char*>(line.data), size_t(line.count));
    EXPECT_EQ(100u * 18 - 11, rest.size());
    EXPECT_EQ(" bytes\nframed body bytes\n", rest.substr(0, 25));
    EXPECT_EQ(12, socket.ReceiveUntil(&line, nullptr, -1));
    EXPECT_EQ(0, socket.Close());
    EXPECT_EQ(3, socket.Close());
    EXPECT_EQ(3, socket.ReceiveUntil(&line, nullptr, -1));
  }
}

}  // namespace
