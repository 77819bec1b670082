// A TWAIN data source for tests, driven by Wine's own source manager: it
// answers two sources ("Fake Scanner A", "Fake Scanner B"), never opens a
// window, and delivers patterned pages by native transfer. "sane.cfg" beside
// it (read at MSG_OPENDS and at each identity request) sets what it does,
// one "key values" a line; every triplet is appended to "sane.log" beside it.
//   pages N          pages to deliver (3)
//   size W H         page size (320 240); colour pages when pixel type 2 was set
//   brightness range MIN MAX | one V | enum N CURRENT   its answer (range -1000 1000)
//   cancel K         TWRC_CANCEL on page K
//   fail K CODE      TWRC_FAILURE with condition code CODE on page K
//   truncated K      page K's block holds half its rows
//   huge K           page K's header claims 100,000 x 100,000
//   feeder E L       answers to CAP_FEEDERENABLED and CAP_FEEDERLOADED (none: failure)
//   async            MSG_XFERREADY from a timer, not inside MSG_ENABLEDS
//   closereq         MSG_CLOSEDSREQ instead of pages: the user's Cancel
//   handle4          writes only the low 4 bytes of the page's handle
//   identitydelay MS each identity request waits (the start-up list runs long)
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/scanning/twain_defs.h"

namespace {

typedef TW_UINT16(WINAPI* DsmEntry)(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32, TW_UINT16, TW_UINT16,
                                     TW_MEMREF);

struct Config {
  int pages = 3, width = 320, height = 240;
  int brightKind = TWON_RANGE, brightA = -1000, brightB = 1000;
  int cancelPage = 0, failPage = 0, failCode = 0, truncatedPage = 0, hugePage = 0;
  int feederEnabled = -1, feederLoaded = -1;
  bool async = false, closeRequest = false, handle4 = false;
  int identityDelay = 0;
};

char gFolder[MAX_PATH];
Config gConfig;
TW_IDENTITY gSelf, gApp;
int gIdentityCalls = 0, gPage = 0, gPending = 0, gPixelType = 1, gDpi = 150;
TW_UINT16 gCondition = TWCC_SUCCESS;

void Log(const char* format, ...) {
  char path[MAX_PATH + 16];
  snprintf(path, sizeof path, "%ssane.log", gFolder);
  FILE* log = fopen(path, "a");
  if (!log) return;
  va_list args;
  va_start(args, format);
  vfprintf(log, format, args);
  va_end(args);
  fputc('\n', log);
  fclose(log);
}

void ReadConfig() {
  gConfig = Config();
  char path[MAX_PATH + 16], line[128], key[32], kind[16];
  snprintf(path, sizeof path, "%ssane.cfg", gFolder);
  FILE* in = fopen(path, "r");
  if (!in) return;
  Config& c = gConfig;
  while (fgets(line, sizeof line, in)) {
    int a = 0, b = 0;
    if (sscanf(line, "%31s", key) != 1) continue;
    const char* rest = line + strlen(key);
    if (!strcmp(key, "pages")) sscanf(rest, "%d", &c.pages);
    if (!strcmp(key, "size")) sscanf(rest, "%d %d", &c.width, &c.height);
    if (!strcmp(key, "cancel")) sscanf(rest, "%d", &c.cancelPage);
    if (!strcmp(key, "fail")) sscanf(rest, "%d %d", &c.failPage, &c.failCode);
    if (!strcmp(key, "truncated")) sscanf(rest, "%d", &c.truncatedPage);
    if (!strcmp(key, "huge")) sscanf(rest, "%d", &c.hugePage);
    if (!strcmp(key, "feeder")) sscanf(rest, "%d %d", &c.feederEnabled, &c.feederLoaded);
    if (!strcmp(key, "identitydelay")) sscanf(rest, "%d", &c.identityDelay);
    c.async |= !strcmp(key, "async");
    c.closeRequest |= !strcmp(key, "closereq");
    c.handle4 |= !strcmp(key, "handle4");
    if (!strcmp(key, "brightness") && sscanf(rest, "%15s %d %d", kind, &a, &b) >= 2) {
      c.brightKind = !strcmp(kind, "one") ? TWON_ONEVALUE
                     : !strcmp(kind, "enum") ? TWON_ENUMERATION : TWON_RANGE;
      c.brightA = a;
      c.brightB = b;
    }
  }
  fclose(in);
}

TW_UINT16 Notify(TW_UINT16 message) {
  DsmEntry entry = reinterpret_cast<DsmEntry>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("twain_32.dll"), "DSM_Entry")));
  return entry ? entry(&gSelf, &gApp, DG_CONTROL, DAT_NULL, message, nullptr) : TWRC_FAILURE;
}

void CALLBACK ReadyLater(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  Notify(MSG_XFERREADY);
}

// Grey level of page k at (x, y), rows counted from the top; the colour
// pages use it for red and shifted copies for green and blue.
int Pattern(int page, int x, int y) { return (x * 5 + y * 3 + page * 60) & 255; }

HGLOBAL MakePage(int page) {
  const bool colour = gPixelType == 2;
  const int bits = colour ? 24 : 8, colours = colour ? 0 : 256;
  const int w = gConfig.width, h = gConfig.height, stride = ((w * bits / 8) + 3) & ~3;
  const size_t header = sizeof(BITMAPINFOHEADER) + colours * 4, pixels = size_t(stride) * h;
  const size_t size = header + (page == gConfig.truncatedPage ? pixels / 2 : pixels);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  BYTE* p = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
  if (!p) return block;
  BITMAPINFOHEADER* bi = reinterpret_cast<BITMAPINFOHEADER*>(p);
  bi->biSize = sizeof *bi;
  bi->biWidth = page == gConfig.hugePage ? 100000 : w;
  bi->biHeight = page == gConfig.hugePage ? 100000 : h;
  bi->biPlanes = 1;
  bi->biBitCount = WORD(bits);
  bi->biClrUsed = colours;
  bi->biXPelsPerMeter = bi->biYPelsPerMeter = LONG(gDpi * 10000 / 254);
  for (int i = 0; i < colours; ++i) memset(p + sizeof *bi + 4 * i, i, 3);
  for (int y = 0; y < h && header + size_t(stride) * (h - y) <= size; ++y) {
    BYTE* row = p + header + size_t(stride) * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const int v = Pattern(page, x, y);
      if (!colour) {
        row[x] = BYTE(v);
      } else {
        row[3 * x] = BYTE(v + 90);
        row[3 * x + 1] = BYTE(v + 30);
        row[3 * x + 2] = BYTE(v);
      }
    }
  }
  GlobalUnlock(block);
  return block;
}

// The answer of a capability in a new container; null when unsupported.
TW_HANDLE Answer(TW_UINT16 cap, TW_UINT16* conType) {
  int one = 0;
  TW_UINT16 type = TWTY_BOOL;
  if (cap == CAP_FEEDERENABLED || cap == CAP_FEEDERLOADED) {
    one = cap == CAP_FEEDERENABLED ? gConfig.feederEnabled : gConfig.feederLoaded;
    if (one < 0) return nullptr;
  } else if (cap == ICAP_BRIGHTNESS || cap == ICAP_CONTRAST) {
    *conType = TW_UINT16(gConfig.brightKind);
    if (gConfig.brightKind == TWON_RANGE) {
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(TW_RANGE));
      TW_RANGE* r = static_cast<TW_RANGE*>(GlobalLock(block));
      *r = TW_RANGE{TWTY_FIX32, TW_UINT32(gConfig.brightA) & 0xFFFF,
                    TW_UINT32(gConfig.brightB) & 0xFFFF, 1, 0, 0};
      GlobalUnlock(block);
      return block;
    }
    if (gConfig.brightKind == TWON_ENUMERATION) {
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 14 + 4 * gConfig.brightA);
      TW_ENUMERATION* e = static_cast<TW_ENUMERATION*>(GlobalLock(block));
      e->ItemType = TWTY_FIX32;
      e->NumItems = gConfig.brightA;
      e->CurrentIndex = e->DefaultIndex = gConfig.brightB;
      for (int i = 0; i < gConfig.brightA; ++i)
        reinterpret_cast<TW_FIX32*>(e->ItemList)[i] = TW_FIX32{TW_INT16(i * 10), 0};
      GlobalUnlock(block);
      return block;
    }
    one = gConfig.brightA;
    type = TWTY_FIX32;
  } else {
    return nullptr;
  }
  *conType = TWON_ONEVALUE;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(TW_ONEVALUE));
  *static_cast<TW_ONEVALUE*>(GlobalLock(block)) = TW_ONEVALUE{type, TW_UINT32(one) & 0xFFFF};
  GlobalUnlock(block);
  return block;
}

// Logs a container sent with MSG_SET and keeps what the pages depend on.
void TakeSet(const TW_CAPABILITY& cap) {
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(cap.hContainer));
  if (!p) return;
  TW_UINT16 type;
  memcpy(&type, p, 2);
  char text[400];
  int n = snprintf(text, sizeof text, "MSG_SET CAP 0x%04X TWON %u TWTY %u", cap.Cap, cap.ConType,
                   type);
  if (cap.ConType == TWON_ONEVALUE) {
    TW_ONEVALUE one;
    memcpy(&one, p, sizeof one);
    const int value = type == TWTY_INT16 || type == TWTY_FIX32 ? TW_INT16(one.Item) : int(one.Item);
    snprintf(text + n, sizeof text - n, " %d", value);
    if (cap.Cap == ICAP_PIXELTYPE) gPixelType = value;
    if (cap.Cap == ICAP_XRESOLUTION) gDpi = value;
  } else if (cap.ConType == TWON_ENUMERATION) {
    TW_ENUMERATION e;
    memcpy(&e, p, 14);
    snprintf(text + n, sizeof text - n, " items %u current %u default %u", unsigned(e.NumItems),
             unsigned(e.CurrentIndex), unsigned(e.DefaultIndex));
  }
  GlobalUnlock(cap.hContainer);
  Log("%s", text);
}

TW_UINT16 Control(TW_IDENTITY* origin, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  if (dat == DAT_IDENTITY && msg == MSG_GET) {
    ReadConfig();
    Sleep(DWORD(gConfig.identityDelay));
    // A, B, then A again: the manager stops at the first name it has seen.
    const char* name = gIdentityCalls++ % 3 == 1 ? "Fake Scanner B" : "Fake Scanner A";
    TW_IDENTITY* id = static_cast<TW_IDENTITY*>(data);
    *id = TW_IDENTITY{};
    id->Version = TW_VERSION{1, 0, TWLG_USA, TWCY_USA, "1.0"};
    id->ProtocolMajor = TWON_PROTOCOLMAJOR;
    id->ProtocolMinor = TWON_PROTOCOLMINOR;
    id->SupportedGroups = DG_CONTROL | DG_IMAGE;
    strcpy(id->Manufacturer, "Orvalund Test");
    strcpy(id->ProductFamily, "Fake");
    strcpy(id->ProductName, name);
    Log("MSG_GET DAT_IDENTITY %s", name);
    return TWRC_SUCCESS;
  }
  if (dat == DAT_IDENTITY && (msg == MSG_OPENDS || msg == MSG_CLOSEDS)) {
    if (msg == MSG_OPENDS) {
      ReadConfig();
      gSelf = *static_cast<TW_IDENTITY*>(data);
      if (origin) gApp = *origin;
      gCondition = TWCC_SUCCESS;
      gPixelType = 1;
      gDpi = 150;
    }
    Log("%s %s", msg == MSG_OPENDS ? "MSG_OPENDS" : "MSG_CLOSEDS",
        static_cast<TW_IDENTITY*>(data)->ProductName);
    return TWRC_SUCCESS;
  }
  if (dat == DAT_CAPABILITY) {
    TW_CAPABILITY* cap = static_cast<TW_CAPABILITY*>(data);
    if (msg == MSG_SET) {
      TakeSet(*cap);
      return TWRC_SUCCESS;
    }
    Log("MSG_GET CAP 0x%04X", cap->Cap);
    cap->hContainer = Answer(cap->Cap, &cap->ConType);
    if (cap->hContainer) return TWRC_SUCCESS;
    gCondition = TWCC_BADCAP;
    return TWRC_FAILURE;
  }
  if (dat == DAT_USERINTERFACE) {
    const TW_USERINTERFACE* ui = static_cast<TW_USERINTERFACE*>(data);
    Log("%s ShowUI %u", msg == MSG_ENABLEDS ? "MSG_ENABLEDS" : "MSG_DISABLEDS", ui->ShowUI);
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
    TW_PENDINGXFERS* pending = static_cast<TW_PENDINGXFERS*>(data);
    gPending = msg == MSG_RESET ? 0 : gPending > 0 ? gPending - 1 : 0;
    pending->Count = TW_UINT16(gPending);
    Log("%s %d", msg == MSG_RESET ? "MSG_RESET" : "MSG_ENDXFER", gPending);
    return TWRC_SUCCESS;
  }
  if (dat == DAT_STATUS) {
    static_cast<TW_STATUS*>(data)->ConditionCode = gCondition;
    return TWRC_SUCCESS;
  }
  if (dat == DAT_EVENT) {
    static_cast<TW_EVENT*>(data)->TWMessage = MSG_NULL;
    return TWRC_NOTDSEVENT;
  }
  Log("unknown control 0x%04X 0x%04X", dat, msg);
  gCondition = TWCC_BADVALUE;
  return TWRC_FAILURE;
}

TW_UINT16 Image(TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  const int page = gPage + 1;
  const bool huge = page == gConfig.hugePage;
  if (dat == DAT_IMAGEINFO) {
    TW_IMAGEINFO* info = static_cast<TW_IMAGEINFO*>(data);
    *info = TW_IMAGEINFO{};
    info->XResolution = info->YResolution = TW_FIX32{TW_INT16(gDpi), 0};
    info->ImageWidth = huge ? 100000 : gConfig.width;
    info->ImageLength = huge ? 100000 : gConfig.height;
    info->PixelType = TW_INT16(gPixelType);
    return TWRC_SUCCESS;
  }
  if (dat == DAT_IMAGELAYOUT && msg == MSG_SET) {
    const TW_FRAME& f = static_cast<TW_IMAGELAYOUT*>(data)->Frame;
    Log("MSG_SET DAT_IMAGELAYOUT %d:%u %d:%u %d:%u %d:%u", f.Left.Whole, f.Left.Frac, f.Top.Whole,
        f.Top.Frac, f.Right.Whole, f.Right.Frac, f.Bottom.Whole, f.Bottom.Frac);
    return TWRC_SUCCESS;
  }
  if (dat == DAT_IMAGENATIVEXFER && msg == MSG_GET) {
    ++gPage;
    Log("DAT_IMAGENATIVEXFER page %d", page);
    if (page == gConfig.cancelPage) return TWRC_CANCEL;
    if (page == gConfig.failPage) {
      gCondition = TW_UINT16(gConfig.failCode);
      return TWRC_FAILURE;
    }
    HGLOBAL block = MakePage(page);
    if (gConfig.handle4)
      *static_cast<uint32_t*>(data) = uint32_t(reinterpret_cast<uintptr_t>(block));
    else
      *static_cast<HGLOBAL*>(data) = block;
    return TWRC_XFERDONE;
  }
  Log("unknown image 0x%04X 0x%04X", dat, msg);
  gCondition = TWCC_BADVALUE;
  return TWRC_FAILURE;
}

}  // namespace

extern "C" __declspec(dllexport) TW_UINT16 WINAPI DS_Entry(TW_IDENTITY* origin, TW_UINT32 group,
                                                           TW_UINT16 dat, TW_UINT16 msg,
                                                           TW_MEMREF data) {
  if (!data && group == DG_CONTROL) return TWRC_FAILURE;
  return group == DG_CONTROL ? Control(origin, dat, msg, data) : Image(dat, msg, data);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    const DWORD n = GetModuleFileNameA(instance, gFolder, sizeof gFolder);
    char* slash = n ? strrchr(gFolder, '\\') : nullptr;
    if (slash) slash[1] = '\0';
  }
  return TRUE;
}
