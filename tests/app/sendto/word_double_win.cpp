// The word processor's DDE side, for the send tests: "WINWORD", topic
// "System". word_double LOG MODE, MODE one of
//   topics0, topics1, topics2  a DDEML server whose "Topics" reply holds
//                              that many tabs;
//   refuse                     a window that speaks the WM_DDE messages
//                              itself and answers every request and
//                              execute with a negative acknowledgement
//                              (a DDEML server cannot refuse under Wine).
// Each line of LOG: "request <item>", or "execute <n> <bytes>" with the
// command's bytes (n of them, its zero included) and, for a picture,
// "file yes"/"file no" for whether the file existed when it came. LOG
// ".ready" appears once the server answers.
#include <windows.h>
#include <dde.h>
#include <ddeml.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string gLog;
DWORD gInstance = 0;
HSZ gService = nullptr, gTopic = nullptr;
int gTabs = 0;
// A WM_DDE_ACK status with neither fAck nor fBusy: not processed.
constexpr UINT_PTR kNotProcessed = 0;

void Append(const std::string& line) {
  if (FILE* log = fopen(gLog.c_str(), "ab")) {
    fwrite(line.data(), 1, line.size(), log);
    fputc('\n', log);
    fclose(log);
  }
}

void LogExecute(const char* bytes, size_t size) {
  Append("execute " + std::to_string(size) + " " + std::string(bytes, size));
  // The picture's path stands between the quotes.
  const char* open = static_cast<const char*>(memchr(bytes, '"', size));
  const char* close = open ? static_cast<const char*>(memchr(open + 1, '"', size - (open + 1 - bytes)))
                           : nullptr;
  if (open && close) {
    const std::string path(open + 1, close);
    Append(std::string("file ") + (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES ? "yes" : "no"));
  }
}

HDDEDATA CALLBACK Server(UINT type, UINT format, HCONV, HSZ topic, HSZ item, HDDEDATA data,
                         ULONG_PTR, ULONG_PTR) {
  switch (type) {
    case XTYP_CONNECT:
      return reinterpret_cast<HDDEDATA>(DdeCmpStringHandles(topic, gTopic) == 0);
    case XTYP_REQUEST: {
      char name[64] = {};
      DdeQueryStringA(gInstance, item, name, sizeof(name), CP_WINANSI);
      Append(std::string("request ") + name);
      if (format != CF_TEXT || strcmp(name, "Topics") != 0) return nullptr;
      std::string reply = "System";
      for (int i = 0; i < gTabs; ++i) reply += "\tDocument" + std::to_string(i + 1);
      return DdeCreateDataHandle(gInstance, reinterpret_cast<BYTE*>(&reply[0]),
                                 DWORD(reply.size() + 1), 0, item, CF_TEXT, 0);
    }
    case XTYP_EXECUTE: {
      const DWORD size = DdeGetData(data, nullptr, 0, 0);
      std::string bytes(size, '\0');
      DdeGetData(data, reinterpret_cast<BYTE*>(&bytes[0]), size, 0);
      LogExecute(bytes.data(), bytes.size());
      return reinterpret_cast<HDDEDATA>(DDE_FACK);
    }
  }
  return nullptr;
}

// The refusing server: the conversation starts, then every request and
// execute is answered "not processed".
LRESULT CALLBACK Refuser(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DDE_INITIATE: {
      char service[64] = {}, topic[64] = {};
      GlobalGetAtomNameA(LOWORD(lParam), service, sizeof(service));
      GlobalGetAtomNameA(HIWORD(lParam), topic, sizeof(topic));
      if (_stricmp(service, "WINWORD") != 0 || _stricmp(topic, "System") != 0) return 0;
      SendMessageA(HWND(wParam), WM_DDE_ACK, WPARAM(window),
                   MAKELPARAM(GlobalAddAtomA("WINWORD"), GlobalAddAtomA("System")));
      return 0;
    }
    case WM_DDE_REQUEST: {
      char item[64] = {};
      GlobalGetAtomNameA(HIWORD(lParam), item, sizeof(item));
      Append(std::string("request ") + item);
      PostMessageA(HWND(wParam), WM_DDE_ACK, WPARAM(window),
                   PackDDElParam(WM_DDE_ACK, kNotProcessed, HIWORD(lParam)));
      return 0;
    }
    case WM_DDE_EXECUTE: {
      HGLOBAL command = reinterpret_cast<HGLOBAL>(lParam);
      if (const char* bytes = static_cast<const char*>(GlobalLock(command))) {
        LogExecute(bytes, strlen(bytes) + 1);
        GlobalUnlock(command);
      }
      PostMessageA(HWND(wParam), WM_DDE_ACK, WPARAM(window),
                   PackDDElParam(WM_DDE_ACK, kNotProcessed, UINT_PTR(command)));
      return 0;
    }
    case WM_DDE_TERMINATE:
      PostMessageA(HWND(wParam), WM_DDE_TERMINATE, WPARAM(window), 0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void Ready() {
  if (FILE* ready = fopen((gLog + ".ready").c_str(), "wb")) fclose(ready);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  gLog = argv[1];
  const std::string mode = argv[2];
  if (mode == "refuse") {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Refuser;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "BWWordRefuser";
    RegisterClassA(&wc);
    CreateWindowA(wc.lpszClassName, "refuser", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                  wc.hInstance, nullptr);
  } else {
    gTabs = mode == "topics2" ? 2 : mode == "topics1" ? 1 : 0;
    if (DdeInitializeA(&gInstance, Server, APPCLASS_STANDARD, 0) != DMLERR_NO_ERROR) return 1;
    gService = DdeCreateStringHandleA(gInstance, "WINWORD", CP_WINANSI);
    gTopic = DdeCreateStringHandleA(gInstance, "System", CP_WINANSI);
    if (!DdeNameService(gInstance, gService, nullptr, DNS_REGISTER)) return 1;
  }
  Ready();
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}
