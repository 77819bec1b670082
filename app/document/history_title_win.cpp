// The main window's title names the current state.
#include <cstdio>

#include "app/document/history.h"
#include "app/host/main_window_host.h"
#include "framework/app/app_win.h"

namespace {
constexpr uint16_t kTextProductName = 2100;
}

void UpdateMainWindowTitle(const char* name) {
  const char* product = gStringTable.GetText(kTextProductName, 0);
  if (!product) product = "";
  // Twice a name's capacity; snprintf cuts a longer title instead of writing past it.
  char title[2 * kImageNameChars];
  if (name && *name)
    snprintf(title, sizeof(title), "%s - %s", product, name);
  else
    snprintf(title, sizeof(title), "%s", product);
  // Without a host callback the title is built but never shown.
  if (gMainWindowHost.pfnSetMainWindowTitle) gMainWindowHost.pfnSetMainWindowTitle(title);
}
