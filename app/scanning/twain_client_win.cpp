// The client's state, its session lock, the manager and source triplets,
// and the operations that list, select, open and negotiate.
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "app/scanning/twain_state_win.h"
#include "imagelib/raster_bitmap_win.h"

// The client's single shared state. Most entry points take the session lock before touching it,
// and iBusy refuses any operation started while another is still running.
TwainState gTwain = {};

namespace {

const char kParentClass[] = "UIParentWindow";
// The cap on counting when ListSources is given no array and *count is only an output.
constexpr int32_t kMaxListed = 32767;

// Recursive because a holder calls other locking functions on the same thread. For example,
// TwainInit holds it while calling TwainShutdown, which calls TwainCloseSource, and each of them
// takes it again.
std::recursive_mutex& SessionLock() {
  static std::recursive_mutex lock;
  return lock;
}

// Selects the work TwainOperation does while the manager is open. kCheck does none, so it only
// proves that the manager opens and closes.
enum OperationKind { kCheck, kSelectByName, kList };

// Frees capability containers, both those a source returns and those allocated for a set, on every
// path out of the function.
struct GlobalFreer {
  void operator()(void* memory) const { GlobalFree(memory); }
};
using GlobalMemory = std::unique_ptr<void, GlobalFreer>;

// The busy counter for the life of an operation.
class CBusy {
 public:
  // The recursive lock does not block re-entry from the same thread, for example from messages
  // dispatched during an acquisition. This counter is what makes such calls return kTwainBusy or
  // do nothing.
  CBusy() { ++gTwain.iBusy; }
  ~CBusy() { --gTwain.iBusy; }
  CBusy(const CBusy&) = delete;
  CBusy& operator=(const CBusy&) = delete;
};

LRESULT CALLBACK TwainParentWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The hidden parent window passes keyboard focus on to the window given by TwainSetFocusWindow
  // instead of keeping it.
  if (message == WM_SETFOCUS && gTwain.hFocus) {
    SetFocus(gTwain.hFocus);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void CopyName(char (&field)[kTwainNameChars], const char* text) {
  // A null text becomes empty. Longer text is cut so that the field always ends in a zero.
  snprintf(field, sizeof field, "%s", text ? text : "");
}

// A source fills its identity itself, and a name may use all of its field's
// bytes without a terminating zero: each field is read within its size and
// taken as the program's names hold it, at most 33 characters.
size_t SourceFieldLength(const TW_STR32& field) {
  // strnlen never reads past the field. A field with no zero gives its full size, which is then
  // cut to kTwainNameChars - 1 so the copy has room for its terminator.
  const size_t length = strnlen(field, sizeof field);
  return length < kTwainNameChars ? length : kTwainNameChars - 1;
}

void CopySourceField(char (&to)[kTwainNameChars], const TW_STR32& field) {
  const size_t length = SourceFieldLength(field);
  memcpy(to, field, length);
  to[length] = '\0';
}

bool SourceFieldIs(const TW_STR32& field, const char* name) {
  // Compares case-insensitively in the user's locale. Only the field's own length is used on its
  // side, while name must end in a zero.
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, field, int(SourceFieldLength(field)),
                        name, -1) == CSTR_EQUAL;
}

void FillApplicationIdentity() {
  char name[kTwainNameChars];
  // A product name written by TwainSetApplicationName before the identity was filled survives the
  // reset below.
  memcpy(name, gTwain.app.ProductName, sizeof name);
  name[sizeof name - 1] = '\0';
  // Clears everything, including the Id the manager assigns when it is opened.
  gTwain.app = TW_IDENTITY{};
  gTwain.app.Version.MajorNum = 1;
  gTwain.app.Version.MinorNum = 0;
  gTwain.app.Version.Language = TWLG_USA;
  gTwain.app.Version.Country = TWCY_USA;
  CopyName(gTwain.app.Version.Info, "1.0");
  gTwain.app.ProtocolMajor = TWON_PROTOCOLMAJOR;
  gTwain.app.ProtocolMinor = TWON_PROTOCOLMINOR;
  gTwain.app.SupportedGroups = DG_CONTROL | DG_IMAGE;
  CopyName(gTwain.app.Manufacturer, "Orvalund");
  CopyName(gTwain.app.ProductName, name[0] ? name : "Twain API");
}

// The source manager by its full path in the system's folders: a DLL of
// the same name anywhere else (the folder the program was started from)
// is never loaded. 64-bit Windows keeps TWAINDSM.DLL in the system folder,
// Wine keeps TWAIN_32.DLL there, and 32-bit Windows in its own folder.
void LoadSourceManager() {
  char system[MAX_PATH], windows[MAX_PATH];
  // Each call returns the needed size when the buffer is too small, so a folder counts as known
  // only when its length is nonzero and fits.
  const UINT systemLength = GetSystemDirectoryA(system, sizeof system);
  const UINT windowsLength = GetWindowsDirectoryA(windows, sizeof windows);
  const struct {
    const char* folder;
    bool known;
    const char* name;
  } candidates[] = {
      {system, systemLength > 0 && systemLength < sizeof system, "TWAINDSM.DLL"},
      {system, systemLength > 0 && systemLength < sizeof system, "TWAIN_32.DLL"},
      {windows, windowsLength > 0 && windowsLength < sizeof windows, "TWAIN_32.DLL"},
  };
  // Candidates are tried in order. The first library that loads and exports DSM_Entry is kept; one
  // that lacks the entry point is freed, and the next is tried.
  for (const auto& candidate : candidates) {
    char path[MAX_PATH];
    if (!candidate.known) continue;
    const int length = snprintf(path, sizeof path, "%s\\%s", candidate.folder, candidate.name);
    // A path that would be cut short is skipped rather than loaded.
    if (length <= 0 || length >= int(sizeof path)) continue;
    gTwain.hManager = LoadLibraryExA(path, nullptr, 0);
    if (!gTwain.hManager) continue;
    gTwain.pfnEntry = reinterpret_cast<DsmEntryProc>(
        reinterpret_cast<void*>(GetProcAddress(gTwain.hManager, "DSM_Entry")));
    if (gTwain.pfnEntry) return;
    FreeLibrary(gTwain.hManager);
    gTwain.hManager = nullptr;
  }
}

void DestroyParentWindow() {
  // Another thread's window cannot be destroyed from here; it goes with
  // its thread.
  if (gTwain.hParent && GetWindowThreadProcessId(gTwain.hParent, nullptr) == GetCurrentThreadId())
    DestroyWindow(gTwain.hParent);
  // Cleared in every case, so MakeTwainReady creates a new window on the calling thread.
  gTwain.hParent = nullptr;
}

// Walks the manager's sources in its order; visit returns true to stop.
template <class Visit>
void EnumerateSources(Visit visit) {
  TW_IDENTITY found = {};
  for (TW_UINT16 message = MSG_GETFIRST;; message = MSG_GETNEXT) {
    // A null destination addresses the manager itself. The same identity buffer is refilled on
    // each step.
    const TW_UINT16 rc = CallTwain(nullptr, DG_CONTROL, DAT_IDENTITY, message, &found);
    if (rc == TWRC_ENDOFLIST) return;
    if (rc != TWRC_SUCCESS) {
      // Any result other than an item or the end of the list stops the walk and is kept as the
      // first failure.
      RecordTwainFailure(kTwainFailed, nullptr);
      return;
    }
    if (visit(found)) return;
  }
}

void ListSources(char (*names)[kTwainNameChars], int32_t* count) {
  // *count is both the caller's capacity and the result. With 10 slots and 12 sources, copying
  // stops at 10 and *count becomes 10.
  const int32_t room = names ? *count : kMaxListed;
  int32_t listed = 0;
  EnumerateSources([&](const TW_IDENTITY& found) {
    if (listed >= room) return true;
    if (names) CopySourceField(names[listed], found.ProductName);
    ++listed;
    return false;
  });
  *count = listed;
  // Listing leaves no selected source behind unless one is open, so TwainSourceName then reads an
  // empty name.
  if (!gTwain.bSourceOpen) gTwain.source.ProductName[0] = '\0';
}

bool FindSource(const char* name) {
  bool found = false;
  EnumerateSources([&](const TW_IDENTITY& identity) {
    if (!SourceFieldIs(identity.ProductName, name)) return false;
    // The first match wins. Its whole identity, including the Id this manager session gave it,
    // becomes the source to open.
    gTwain.source = identity;
    found = true;
    return true;
  });
  if (!found) {
    // When nothing matches, the previous selection's name is cleared and kTwainNoSource is kept.
    gTwain.source.ProductName[0] = '\0';
    RecordTwainFailure(kTwainNoSource, nullptr);
  }
  return found;
}

bool OpenKeptSource() {
  const bool opened = OpenTwainManager() && OpenTwainSource();
  // Only the manager can be open here, because the source failed or was never tried. The kept
  // state is dropped so later operations open their own.
  if (!opened) {
    CloseTwainManager();
    gTwain.bKeptOpen = false;
  }
  return opened;
}

int TwainOperation(OperationKind kind, const char* name, char (*names)[kTwainNameChars],
                   int32_t* count) {
  CTwainSession session;
  // Another operation is running, possibly further up this same thread.
  if (gTwain.iBusy) return kTwainBusy;
  CBusy busy;
  gTwain.iError = 0;
  gTwain.iCondition = 0;
  // The callers reset iError just before this, so the value returned is the readiness failure.
  if (MakeTwainReady() != 0) return gTwain.iError;
  // A source kept open is closed for the search, and opened again after it:
  // the one found, or the one before when none was.
  const bool reopen = gTwain.bKeptOpen && kind == kSelectByName;
  TW_IDENTITY saved = gTwain.source;
  if (reopen) {
    DisableTwainSource();
    CloseTwainSource();
    CloseTwainManager();
  }
  bool found = true;
  // The manager is closed afterwards only if this call opened it, so the manager of a kept source
  // stays open.
  const bool openedHere = !gTwain.bManagerOpen;
  if (OpenTwainManager()) {
    if (kind == kSelectByName) found = FindSource(name);
    if (kind == kList) ListSources(names, count);
    if (openedHere) CloseTwainManager();
  }
  if (reopen) {
    if (!found) gTwain.source = saved;
    // The identity still carries the Id from the closed manager session, and CloseTwainManager
    // cleared the found one's Id. Zero lets the new session assign a fresh Id.
    gTwain.source.Id = 0;
    OpenKeptSource();
  }
  // Returns the first recorded failure, including one from reopening, or 0.
  return gTwain.iError;
}

int SetSlot(TwainSlot slot, uint16_t cap, const TwainCapValue& value) {
  TwainCapValue& kept = gTwain.aSlots[slot];
  // The value is kept even when the set fails. Only the mask bit decides whether PrepareSource
  // sends it again at acquisition.
  kept = value;
  // Keeps the count within aItems, so that a container is never written from beyond the stored
  // items.
  if (kept.wCount > kTwainCapItems) kept.wCount = kTwainCapItems;
  const int result = TwainSetCapability(cap, kept);
  if (result == 0)
    gTwain.uSlotMask |= 1u << slot;
  else
    gTwain.uSlotMask &= ~(1u << slot);
  return result;
}

int GetValue(uint16_t cap, TwainCapValue* value) {
  *value = TwainCapValue{};
  return TwainGetCapability(cap, value);
}

// An operation on the open source; kind 1 gets, 2 sets.
int CapabilityLoop(int kind, uint16_t cap, TwainCapValue* value) {
  CTwainSession session;
  if (gTwain.iBusy) return kTwainBusy;
  CBusy busy;
  gTwain.iError = 0;
  gTwain.iCondition = 0;
  if (MakeTwainReady() != 0) return gTwain.iError;
  // Without a kept source, this call opens the manager and source just for itself and closes both
  // afterwards.
  const bool own = !gTwain.bKeptOpen;
  if (!own || (OpenTwainManager() && OpenTwainSource())) {
    if (kind == 1)
      GetTwainCap(cap, value);
    else
      SetTwainCap(cap, *value, TwainItemType(cap));
  }
  if (own) {
    CloseTwainSource();
    CloseTwainManager();
  }
  // GetTwainCap and SetTwainCap record their own failures, so this is 0 only when the whole
  // sequence succeeded.
  return gTwain.iError;
}

}  // namespace

CTwainSession::CTwainSession() { SessionLock().lock(); }
CTwainSession::~CTwainSession() { SessionLock().unlock(); }

TW_UINT16 CallTwain(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 type,
                    TW_UINT16 message, TW_MEMREF data) {
  // No manager is loaded, so the call fails without reaching anything.
  if (!gTwain.pfnEntry) return TWRC_FAILURE;
  return gTwain.pfnEntry(&gTwain.app, destination, group, type, message, data);
}

void RecordTwainFailure(int error, TW_IDENTITY* destination) {
  // Only the first failure is kept. Later ones, including failures while closing, leave its error
  // and condition code as they are.
  if (gTwain.iError != 0) return;
  gTwain.iError = error;
  if (!gTwain.pfnEntry) {
    gTwain.iCondition = kTwainNoManager;
    return;
  }
  TW_STATUS status = {};
  const TW_UINT16 rc = CallTwain(destination, DG_CONTROL, DAT_STATUS, MSG_GET, &status);
  // The condition comes from whoever failed: the source when one is given, otherwise the manager.
  // It is 1 when the status itself could not be read.
  gTwain.iCondition = rc == TWRC_SUCCESS ? status.ConditionCode : 1;
}

// Null when no source is open, which addresses the manager instead.
TW_IDENTITY* OpenSourceIdentity() { return gTwain.bSourceOpen ? &gTwain.source : nullptr; }

int MakeTwainReady() {
  if (!gTwain.pfnEntry) {
    RecordTwainFailure(kTwainNoManager, nullptr);
    return gTwain.iError;
  }
  // Filled once after each TwainInit or TwainShutdown, since both leave SupportedGroups zero.
  if (!gTwain.app.SupportedGroups) FillApplicationIdentity();
  // The manager posts its events to the parent window: it must belong to
  // the thread whose loop runs (the start-up list thread's is gone later).
  if (gTwain.hParent && IsWindow(gTwain.hParent) &&
      GetWindowThreadProcessId(gTwain.hParent, nullptr) == GetCurrentThreadId())
    return 0;
  // A window owned by another thread is replaced here without being destroyed. The class is the
  // one registered by TwainInit.
  gTwain.hParent = CreateWindowExA(0, kParentClass, kParentClass, WS_POPUP, 0, 0, 100, 100,
                                   nullptr, nullptr, gTwain.hInstance, nullptr);
  if (!gTwain.hParent) {
    RecordTwainFailure(kTwainFailed, nullptr);
    return gTwain.iError;
  }
  ShowWindow(gTwain.hParent, SW_HIDE);
  return 0;
}

bool OpenTwainManager() {
  if (gTwain.bManagerOpen) return true;
  HWND parent = gTwain.hParent;
  // The manager takes a pointer to the parent window handle and posts its events to that window.
  if (CallTwain(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent) != TWRC_SUCCESS) {
    RecordTwainFailure(kTwainNoManager, nullptr);
    return false;
  }
  gTwain.bManagerOpen = true;
  return true;
}

void CloseTwainManager() {
  if (!gTwain.bManagerOpen) return;
  HWND parent = gTwain.hParent;
  if (CallTwain(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent) != TWRC_SUCCESS)
    RecordTwainFailure(kTwainFailed, nullptr);
  // The manager is marked closed even when closing failed. The Ids it assigned for that session
  // are cleared so none is reused.
  gTwain.bManagerOpen = false;
  gTwain.source.Id = 0;
  gTwain.app.Id = 0;
}

bool OpenTwainSource() {
  if (gTwain.bSourceOpen) return true;
  // The manager completes gTwain.source, including its Id. A failed open leaves the source closed
  // and records kTwainNoSource.
  if (CallTwain(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &gTwain.source) != TWRC_SUCCESS) {
    RecordTwainFailure(kTwainNoSource, nullptr);
    return false;
  }
  gTwain.bSourceOpen = true;
  return true;
}

void CloseTwainSource() {
  if (!gTwain.bSourceOpen) return;
  if (CallTwain(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &gTwain.source) != TWRC_SUCCESS)
    RecordTwainFailure(kTwainFailed, nullptr);
  gTwain.bSourceOpen = false;
}

void DisableTwainSource() {
  // Disabling applies only to a source enabled by an acquisition, and the flag is cleared even
  // when the source refuses.
  if (!gTwain.bSourceEnabled) return;
  TW_USERINTERFACE ui = {0, 0, gTwain.hParent};
  if (CallTwain(&gTwain.source, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui) !=
      TWRC_SUCCESS)
    RecordTwainFailure(kTwainFailed, &gTwain.source);
  gTwain.bSourceEnabled = false;
}

bool GetTwainCap(uint16_t cap, TwainCapValue* value) {
  // TWON_DONTCARE16 lets the source choose the container. After success the returned block is
  // owned here and freed when the function returns.
  TW_CAPABILITY capability = {cap, TWON_DONTCARE16, nullptr};
  if (CallTwain(&gTwain.source, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &capability) !=
      TWRC_SUCCESS) {
    RecordTwainFailure(kTwainFailed, &gTwain.source);
    return false;
  }
  GlobalMemory container(capability.hContainer);
  bool read = false;
  if (container) {
    // Read by the container's own item type, within the block it has.
    const SIZE_T size = GlobalSize(container.get());
    CGlobalLock lock(container.get());
    read = lock.Get() && ReadTwainContainer(capability.ConType, lock.Get(), size, value);
  }
  if (!read) RecordTwainFailure(kTwainFailed, &gTwain.source);
  return read;
}

bool SetTwainCap(uint16_t cap, const TwainCapValue& value, uint16_t itemType) {
  const size_t size = TwainContainerSize(value, itemType);
  // A size of zero allocates nothing and ends as a recorded failure.
  GlobalMemory container(size ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size) : nullptr);
  bool written = false;
  if (container) {
    CGlobalLock lock(container.get());
    written = lock.Get() && WriteTwainContainer(value, itemType, lock.Get(), size);
  }
  if (!written) {
    RecordTwainFailure(kTwainFailed, &gTwain.source);
    return false;
  }
  TW_CAPABILITY capability = {cap, value.wConType, container.get()};
  const TW_UINT16 rc = CallTwain(&gTwain.source, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability);
  // TWRC_CHECKSTATUS means the source took a different value than the one sent, and that still
  // counts as success.
  if (rc == TWRC_SUCCESS || rc == TWRC_CHECKSTATUS) return true;
  RecordTwainFailure(kTwainFailed, &gTwain.source);
  return false;
}

void TwainInit(HINSTANCE instance) {
  CTwainSession session;
  // A running operation is never torn down from under itself.
  if (gTwain.iBusy) return;
  if (gTwain.hManager) TwainShutdown();
  DestroyParentWindow();
  // Resets all state: flags, slots, identities, the kept source and any product name set before.
  gTwain = TwainState{};
  gTwain.hInstance = instance;
  WNDCLASSA windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = TwainParentWndProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kParentClass;
  // Registered by an earlier start of the client: the class is the same.
  RegisterClassA(&windowClass);
  LoadSourceManager();
}

void TwainShutdown() {
  CTwainSession session;
  if (gTwain.iBusy) return;
  // Closes a kept source and its manager before the library that serves them is unloaded. The
  // slots survive until the next TwainInit.
  TwainCloseSource();
  DestroyParentWindow();
  // Emptied identities make the next MakeTwainReady fill the application identity again.
  gTwain.app = TW_IDENTITY{};
  gTwain.source = TW_IDENTITY{};
  if (gTwain.hManager) FreeLibrary(gTwain.hManager);
  gTwain.hManager = nullptr;
  gTwain.pfnEntry = nullptr;
}

void TwainSetFocusWindow(HWND window) {
  CTwainSession session;
  gTwain.hFocus = window;
}

void TwainSetApplicationName(const char* name) {
  CTwainSession session;
  // Writes straight into the identity. If the identity is not filled yet, FillApplicationIdentity
  // keeps this name when it fills it.
  CopyName(gTwain.app.ProductName, name);
}

int TwainCheck() { return TwainOperation(kCheck, nullptr, nullptr, nullptr); }

int TwainSelectSourceByName(const char* name) {
  // A null name is searched as an empty name.
  return TwainOperation(kSelectByName, name ? name : "", nullptr, nullptr);
}

int TwainListSources(char (*names)[kTwainNameChars], int32_t* count) {
  // count is required, since it carries the capacity in and the number listed out.
  if (!count) return kTwainFailed;
  return TwainOperation(kList, nullptr, names, count);
}

const char* TwainSourceName() {
  CTwainSession session;
  // One static buffer for all callers. Each call overwrites it, and the lock covers only the copy.
  static char name[kTwainNameChars];
  CopySourceField(name, gTwain.source.ProductName);
  return name;
}

int TwainOpenSource() {
  CTwainSession session;
  if (gTwain.iBusy) return kTwainBusy;
  gTwain.iError = 0;
  gTwain.iCondition = 0;
  // A source already kept open counts as success without being reopened.
  if (gTwain.bKeptOpen) return 0;
  if (MakeTwainReady() != 0) return gTwain.iError;
  // Once kept, CapabilityLoop, TwainOperation and TwainAcquire use this open source instead of
  // opening their own, until TwainCloseSource or TwainShutdown.
  if (OpenKeptSource()) gTwain.bKeptOpen = true;
  return gTwain.iError;
}

void TwainCloseSource() {
  CTwainSession session;
  if (gTwain.iBusy) return;
  // Undone in TWAIN's required descending order: disable, then close the source, then close the
  // manager.
  DisableTwainSource();
  CloseTwainSource();
  CloseTwainManager();
  gTwain.bKeptOpen = false;
}

int TwainGetCapability(uint16_t cap, TwainCapValue* value) {
  // A null value fails at once without taking the lock.
  return value ? CapabilityLoop(1, cap, value) : kTwainFailed;
}

int TwainSetCapability(uint16_t cap, const TwainCapValue& value) {
  // Copied because CapabilityLoop takes a pointer it does not treat as const.
  TwainCapValue sent = value;
  return CapabilityLoop(2, cap, &sent);
}

int TwainSetPixelType(const TwainCapValue& v) { return SetSlot(kSlotPixelType, ICAP_PIXELTYPE, v); }
int TwainSetUnits(const TwainCapValue& v) { return SetSlot(kSlotUnits, ICAP_UNITS, v); }
int TwainSetXResolution(const TwainCapValue& v) {
  return SetSlot(kSlotXResolution, ICAP_XRESOLUTION, v);
}
int TwainSetYResolution(const TwainCapValue& v) {
  return SetSlot(kSlotYResolution, ICAP_YRESOLUTION, v);
}
int TwainSetBrightness(const TwainCapValue& v) {
  return SetSlot(kSlotBrightness, ICAP_BRIGHTNESS, v);
}
int TwainSetContrast(const TwainCapValue& v) { return SetSlot(kSlotContrast, ICAP_CONTRAST, v); }
int TwainGetUnits(TwainCapValue* value) { return GetValue(ICAP_UNITS, value); }
int TwainGetBrightness(TwainCapValue* value) { return GetValue(ICAP_BRIGHTNESS, value); }
int TwainGetContrast(TwainCapValue* value) { return GetValue(ICAP_CONTRAST, value); }

void GetTwainImageResolution(TW_FIX32* x, TW_FIX32* y) {
  CTwainSession session;
  *x = gTwain.xResolution;
  *y = gTwain.yResolution;
}

int TwainConditionCode() {
  CTwainSession session;
  // The condition code of the first failure of the latest operation, or 0, because every operation
  // resets it when it starts.
  return gTwain.iCondition;
}
