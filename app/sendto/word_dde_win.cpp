// The word processor through DDE: service "WINWORD", topic "System". A
// reply to "Topics" with fewer than two tabs means no document is open
// besides the system topic, so one is made before the picture goes in.
#include <windows.h>
#include <ddeml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/document/history.h"
#include "app/operations/operation_launch.h"
#include "app/operations/operation_runner.h"
#include "app/sendto/send_to_win.h"

namespace {

constexpr DWORD kTimeoutMs = 5000;
constexpr OperationError kWordFailed = OperationCode(OpSend, ErrWordDde);
const char kFileNew[] = "[FileNew]";
const char kInsertPicture[] = "[InsertPicture (\"%s\")]";

HDDEDATA CALLBACK IgnoreTransactions(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  return nullptr;
}

// The tabs of the reply, counted within the data the server sent.
int TopicTabs(DWORD instance, HCONV conversation) {
  HSZ item = DdeCreateStringHandleA(instance, "Topics", CP_WINANSI);
  HDDEDATA reply = item ? DdeClientTransaction(nullptr, 0, conversation, item, CF_TEXT,
                                               XTYP_REQUEST, kTimeoutMs, nullptr)
                        : nullptr;
  if (item) DdeFreeStringHandle(instance, item);
  if (!reply) return 0;
  int tabs = 0;
  const DWORD size = DdeGetData(reply, nullptr, 0, 0);
  char* text = size ? static_cast<char*>(malloc(size)) : nullptr;
  if (text) {
    const DWORD got = DdeGetData(reply, reinterpret_cast<LPBYTE>(text), size, 0);
    for (DWORD i = 0; i < got && i < size; ++i) tabs += text[i] == '\t';
    free(text);
  }
  DdeFreeDataHandle(reply);
  return tabs;
}

bool Execute(HCONV conversation, const char* command) {
  const DWORD length = DWORD(strlen(command) + 1);
  return DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(command)), length,
                              conversation, nullptr, CF_TEXT, XTYP_EXECUTE, kTimeoutMs,
                              nullptr) != nullptr;
}

OperationError Converse(DWORD instance, HCONV conversation, const char* path) {
  // A server that has a document open besides its system topic lists two
  // topics or more; otherwise the picture needs a new document to go into.
  if (TopicTabs(instance, conversation) < 2) Execute(conversation, kFileNew);
  const size_t size = strlen(path) + sizeof(kInsertPicture);
  char* command = static_cast<char*>(malloc(size));
  if (!command) return kWordFailed;
  snprintf(command, size, kInsertPicture, path);
  const bool done = Execute(conversation, command);
  free(command);
  return done ? 0 : kWordFailed;
}

OperationError InsertWorker(void* argument) {
  return DdeInsertPicture(static_cast<const char*>(argument));
}

}  // namespace

OperationError DdeInsertPicture(const char* path) {
  DWORD instance = 0;
  if (DdeInitializeA(&instance, IgnoreTransactions, 0, 0) != DMLERR_NO_ERROR) return kWordFailed;
  HSZ service = DdeCreateStringHandleA(instance, "WINWORD", CP_WINANSI);
  HSZ topic = DdeCreateStringHandleA(instance, "System", CP_WINANSI);
  HCONV conversation = service && topic ? DdeConnect(instance, service, topic, nullptr) : nullptr;
  if (service) DdeFreeStringHandle(instance, service);
  if (topic) DdeFreeStringHandle(instance, topic);
  OperationError result = kWordFailed;
  if (conversation) {
    result = Converse(instance, conversation, path);
    DdeDisconnect(conversation);
  }
  DdeUninitialize(instance);
  return result;
}

OperationError SendToWordProcessor(const char* path) {
  if (!IsHistoryIndexValid(giCurrentImage)) return OperationCode(OpSend, ErrNoImage);
  return RunImageOperation(InsertWorker, const_cast<char*>(path));
}
