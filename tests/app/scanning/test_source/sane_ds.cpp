// A TWAIN data source for tests, loaded by Wine's own source manager from
// C:\windows\twain_64: it answers "Fake Scanner A" and "Fake Scanner B",
// never opens a window and delivers patterned pages by native transfer.
// "sane.cfg" beside it (read at MSG_OPENDS and each identity request), one
// "key values" a line, sets what it does; every triplet is appended to
// "sane.log" beside it with its values.
//   pages N; size W H (320 240; colour after pixel type 2 was set)
//   brightness range MIN MAX | one V | enum COUNT INDEX (range -1000 1000)
//   cancel K / fail K CODE: TWRC_CANCEL / TWRC_FAILURE with CODE on page K
//   truncated K / huge K: page K's block holds half its rows / claims 100,000 x 100,000
//   feeder ENABLED LOADED: the feeder's answers (none: unsupported)
//   async: MSG_XFERREADY from a timer; closereq: MSG_CLOSEDSREQ, the user's Cancel
//   handle4: only the low 4 bytes of a page's handle are written
//   identitydelay MS: each identity request waits (a slow start-up list)
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/scanning/twain_defs.h"

namespace {

struct Config {
  int pages, width, height, brightKind, brightA, brightB, cancel, fail, failCode, truncated,
      huge, feederEnabled, feederLoaded, async, closeRequest, handle4, identityDelay;
};
const Config kDefaults = {3, 320, 240, TWON_RANGE, -1000, 1000, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0};

char gFolder[MAX_PATH];
Config gConfig = kDefaults;
TW_IDENTITY gSelf, gApp;
int gIdentityCalls, gPage, gPending, gPixelType = 1, gDpi = 150;
TW_UINT16 gCondition;

void Log(const char* format, ...) {
  char path[MAX_PATH + 16];
  snprintf(path, sizeof path, "%ssane.log", gFolder);
  if (FILE* log = fopen(path, "a")) {
    va_list args;
    va_start(args, format);
    vfprintf(log, format, args);
    va_end(args);
    fputc('\n', log);
    fclose(log);
  }
}

void ReadConfig() {
  Config& c = gConfig = kDefaults;
  struct Key {
    const char* name;
    int *a, *b;
  };
  const Key keys[] = {{"pages", &c.pages, nullptr},        {"size", &c.width, &c.height},
                      {"cancel", &c.cancel, nullptr},      {"fail", &c.fail, &c.failCode},
                      {"truncated", &c.truncated, nullptr}, {"huge", &c.huge, nullptr},
                      {"feeder", &c.feederEnabled, &c.feederLoaded},
                      {"async", &c.async, nullptr},        {"closereq", &c.closeRequest, nullptr},
                      {"handle4", &c.handle4, nullptr},    {"identitydelay", &c.identityDelay, nullptr}};
  char path[MAX_PATH + 16], line[128], key[32], kind[16];
  snprintf(path, sizeof path, "%ssane.cfg", gFolder);
  FILE* in = fopen(path, "r");
  while (in && fgets(line, sizeof line, in)) {
    if (sscanf(line, "%31s", key) != 1) continue;
    const char* rest = line + strlen(key);
    for (const Key& k : keys) {
      if (strcmp(key, k.name) != 0) continue;
      *k.a = 1;  // a flag without values
      sscanf(rest, "%d %d", k.a, k.b ? k.b : k.a);
    }
    if (!strcmp(key, "brightness") && sscanf(rest, "%15s %d %d", kind, &c.brightA, &c.brightB) >= 2)
      c.brightKind = !strcmp(kind, "one") ? TWON_ONEVALUE
                     : !strcmp(kind, "enum") ? TWON_ENUMERATION : TWON_RANGE;
  }
  if (in) fclose(in);
}

void Notify(TW_UINT16 message) {
  typedef TW_UINT16(WINAPI * Entry)(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32, TW_UINT16, TW_UINT16,
                                    TW_MEMREF);
  Entry entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("twain_32.dll"), "DSM_Entry")));
  if (entry) entry(&gSelf, &gApp, DG_CONTROL, DAT_NULL, message, nullptr);
}

void CALLBACK ReadyLater(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  Notify(MSG_XFERREADY);
}

HGLOBAL Block(size_t size, BYTE** bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  *bytes = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
  return block;
}

// Page k's grey level at (x, y), rows from the top; colour pages shift it
// for green and blue.
HGLOBAL MakePage(int page) {
  const bool colour = gPixelType == 2;
  const int bits = colour ? 24 : 8, colours = colour ? 0 : 256, w = gConfig.width, h = gConfig.height;
  const size_t stride = size_t(w * bits / 8 + 3) & ~size_t(3), header = 40 + colours * 4;
  const size_t rows = page == gConfig.truncated ? h / 2 : h;
  BYTE* p;
  HGLOBAL block = Block(header + stride * rows, &p);
  if (!p) return block;
  const bool huge = page == gConfig.huge;
  const BITMAPINFOHEADER info = {40, huge ? 100000 : w, huge ? 100000 : h, 1, WORD(bits), BI_RGB,
                                 0, LONG(gDpi * 10000 / 254), LONG(gDpi * 10000 / 254),
                                 DWORD(colours), 0};
  memcpy(p, &info, sizeof info);
  for (int i = 0; i < colours; ++i) memset(p + 40 + 4 * i, i, 3);
  for (size_t y = h - rows; y < size_t(h); ++y)
    for (int x = 0; x < w; ++x) {
      const int v = (x * 5 + int(y) * 3 + page * 60) & 255;
      BYTE* at = p + header + stride * (h - 1 - y) + (colour ? 3 * x : x);
      at[0] = BYTE(colour ? v + 90 : v);
      if (colour) {
        at[1] = BYTE(v + 30);
        at[2] = BYTE(v);
      }
    }
  GlobalUnlock(block);
  return block;
}

// A capability's answer in a new container; null when unsupported.
TW_HANDLE Answer(TW_UINT16 cap, TW_UINT16* conType) {
  const bool feeder = cap == CAP_FEEDERENABLED || cap == CAP_FEEDERLOADED;
  const int kind = feeder ? TWON_ONEVALUE : gConfig.brightKind;
  const int one = cap == CAP_FEEDERENABLED ? gConfig.feederEnabled
                  : cap == CAP_FEEDERLOADED ? gConfig.feederLoaded : gConfig.brightA;
  if (feeder ? one < 0 : cap != ICAP_BRIGHTNESS && cap != ICAP_CONTRAST) return nullptr;
  const TW_UINT16 type = feeder ? TWTY_BOOL : TWTY_FIX32;
  BYTE* p;
  HGLOBAL block;
  if (kind == TWON_RANGE) {
    block = Block(sizeof(TW_RANGE), &p);
    const TW_RANGE range = {type, TW_UINT32(gConfig.brightA) & 0xFFFF,
                            TW_UINT32(gConfig.brightB) & 0xFFFF, 1, 0, 0};
    memcpy(p, &range, sizeof range);
  } else if (kind == TWON_ENUMERATION) {
    block = Block(14 + 4 * size_t(gConfig.brightA), &p);
    const TW_UINT32 head[3] = {TW_UINT32(gConfig.brightA), TW_UINT32(gConfig.brightB),
                               TW_UINT32(gConfig.brightB)};
    memcpy(p, &type, 2);
    memcpy(p + 2, head, sizeof head);
    for (int i = 0; i < gConfig.brightA; ++i) p[14 + 4 * i] = BYTE(i * 10);
  } else {
    block = Block(sizeof(TW_ONEVALUE), &p);
    const TW_ONEVALUE value = {type, TW_UINT32(one) & 0xFFFF};
    memcpy(p, &value, sizeof value);
  }
  GlobalUnlock(block);
  *conType = TW_UINT16(kind);
  return block;
}

// Logs a container sent with MSG_SET and keeps what the pages depend on.
void TakeSet(const TW_CAPABILITY& cap) {
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(cap.hContainer));
  if (!p) return;
  TW_UINT16 type;
  TW_UINT32 v[3];
  memcpy(&type, p, 2);
  memcpy(v, p + 2, sizeof v);
  if (cap.ConType == TWON_ONEVALUE) {
    const int value = type == TWTY_INT16 || type == TWTY_FIX32 ? TW_INT16(v[0]) : int(v[0]);
    Log("MSG_SET CAP 0x%04X TWON 5 TWTY %u %d", cap.Cap, type, value);
    if (cap.Cap == ICAP_PIXELTYPE) gPixelType = value;
    if (cap.Cap == ICAP_XRESOLUTION) gDpi = value;
  } else {
    Log("MSG_SET CAP 0x%04X TWON %u TWTY %u items %u current %u default %u", cap.Cap, cap.ConType,
        type, v[0], v[1], v[2]);
  }
  GlobalUnlock(cap.hContainer);
}

TW_UINT16 Identity(TW_IDENTITY* origin, TW_UINT16 msg, TW_IDENTITY* id) {
  ReadConfig();
  if (msg == MSG_GET) {
    Sleep(DWORD(gConfig.identityDelay));
    // A, B, then A again: the manager stops at the first name it has seen.
    const char* name = gIdentityCalls++ % 3 == 1 ? "Fake Scanner B" : "Fake Scanner A";
    *id = TW_IDENTITY{0, {1, 0, TWLG_USA, TWCY_USA, "1.0"}, TWON_PROTOCOLMAJOR,
                      TWON_PROTOCOLMINOR, DG_CONTROL | DG_IMAGE, "Orvalund Test", "Fake", ""};
    strcpy(id->ProductName, name);
    Log("MSG_GET DAT_IDENTITY %s", name);
    return TWRC_SUCCESS;
  }
  if (msg == MSG_OPENDS) {
    gSelf = *id;
    gApp = *origin;
    gCondition = TWCC_SUCCESS;
    gPixelType = 1;
    gDpi = 150;
  }
  Log("%s %s", msg == MSG_OPENDS ? "MSG_OPENDS" : "MSG_CLOSEDS", id->ProductName);
  return TWRC_SUCCESS;
}

TW_UINT16 Control(TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  if (dat == DAT_CAPABILITY) {
    TW_CAPABILITY* cap = static_cast<TW_CAPABILITY*>(data);
    if (msg == MSG_SET) {
      TakeSet(*cap);
      return TWRC_SUCCESS;
    }
    Log("MSG_GET CAP 0x%04X", cap->Cap);
    cap->hContainer = Answer(cap->Cap, &cap->ConType);
    gCondition = cap->hContainer ? gCondition : TWCC_BADCAP;
    return cap->hContainer ? TWRC_SUCCESS : TWRC_FAILURE;
  }
  if (dat == DAT_USERINTERFACE) {
    Log("%s ShowUI %u", msg == MSG_ENABLEDS ? "MSG_ENABLEDS" : "MSG_DISABLEDS",
        static_cast<TW_USERINTERFACE*>(data)->ShowUI);
    if (msg != MSG_ENABLEDS) return TWRC_SUCCESS;
    gPage = 0;
    gPending = gConfig.pages;
    if (gConfig.closeRequest)
      Notify(MSG_CLOSEDSREQ);
    else if (gConfig.async)
      SetTimer(nullptr, 0, 300, ReadyLater);
    else
      Notify(MSG_XFERREADY);
    return TWRC_SUCCESS;
  }
  if (dat == DAT_PENDINGXFERS) {
    gPending = msg == MSG_RESET || gPending == 0 ? 0 : gPending - 1;
    static_cast<TW_PENDINGXFERS*>(data)->Count = TW_UINT16(gPending);
    Log("%s %d", msg == MSG_RESET ? "MSG_RESET" : "MSG_ENDXFER", gPending);
    return TWRC_SUCCESS;
  }
  if (dat == DAT_STATUS) {
    static_cast<TW_STATUS*>(data)->ConditionCode = gCondition;
    Log("DAT_STATUS condition %u", gCondition);
    return TWRC_SUCCESS;
  }
  if (dat == DAT_EVENT) {
    TW_EVENT* event = static_cast<TW_EVENT*>(data);
    const MSG* message = static_cast<const MSG*>(event->pEvent);
    Log("DAT_EVENT message 0x%04X", message ? message->message : 0);
    event->TWMessage = MSG_NULL;
    return TWRC_NOTDSEVENT;
  }
  Log("DG_CONTROL DAT 0x%04X MSG 0x%04X", dat, msg);
  return TWRC_SUCCESS;
}

TW_UINT16 Image(TW_UINT16 dat, TW_MEMREF data) {
  if (dat == DAT_IMAGEINFO) {
    TW_IMAGEINFO* info = static_cast<TW_IMAGEINFO*>(data);
    *info = TW_IMAGEINFO{};
    info->XResolution = info->YResolution = TW_FIX32{TW_INT16(gDpi), 0};
    Log("DAT_IMAGEINFO resolution %d", gDpi);
    return TWRC_SUCCESS;
  }
  if (dat == DAT_IMAGELAYOUT) {
    const TW_FRAME& f = static_cast<TW_IMAGELAYOUT*>(data)->Frame;
    Log("MSG_SET DAT_IMAGELAYOUT %d:%u %d:%u %d:%u %d:%u", f.Left.Whole, f.Left.Frac, f.Top.Whole,
        f.Top.Frac, f.Right.Whole, f.Right.Frac, f.Bottom.Whole, f.Bottom.Frac);
    return TWRC_SUCCESS;
  }
  if (dat != DAT_IMAGENATIVEXFER) return TWRC_FAILURE;
  const int page = ++gPage;
  Log("DAT_IMAGENATIVEXFER page %d", page);
  if (page == gConfig.cancel) return TWRC_CANCEL;
  if (page == gConfig.fail) {
    gCondition = TW_UINT16(gConfig.failCode);
    return TWRC_FAILURE;
  }
  LARGE_INTEGER from, to, rate;
  QueryPerformanceCounter(&from);
  HGLOBAL block = MakePage(page);
  QueryPerformanceCounter(&to);
  QueryPerformanceFrequency(&rate);
  // What the page cost here, which a benchmark of the client leaves out.
  Log("page %d made in %lld us", page, (to.QuadPart - from.QuadPart) * 1000000 / rate.QuadPart);
  if (gConfig.handle4)
    *static_cast<uint32_t*>(data) = uint32_t(reinterpret_cast<uintptr_t>(block));
  else
    *static_cast<HGLOBAL*>(data) = block;
  return TWRC_XFERDONE;
}

}  // namespace

extern "C" __declspec(dllexport) TW_UINT16 WINAPI DS_Entry(TW_IDENTITY* origin, TW_UINT32 group,
                                                           TW_UINT16 dat, TW_UINT16 msg,
                                                           TW_MEMREF data) {
  if (!data) return TWRC_FAILURE;
  if (group == DG_IMAGE) return Image(dat, data);
  if (dat == DAT_IDENTITY) return Identity(origin, msg, static_cast<TW_IDENTITY*>(data));
  return Control(dat, msg, data);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH && GetModuleFileNameA(instance, gFolder, sizeof gFolder))
    if (char* slash = strrchr(gFolder, '\\')) slash[1] = '\0';
  return TRUE;
}
