// The theme colours from the system: the visual style's colours when one is
// active, else the classic system colours; then the table of the scheme.
#include <windows.h>

#include "framework/base/program_facts_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/draw/ux_theme_api_win.h"

namespace {

// The colours that can come from two sources, the visual style or the classic system settings;
// gradients says whether the gradient ends are mixed into the caption colours.
struct CaptionColors {
  COLORREF active, inactive, highlight, menuText, highlightText;
  COLORREF gradientActive, gradientInactive;
  bool gradients;
};

// The five base colours and the two gradient caption colours from the active
// visual style; false when no style is active.
bool ReadStyleColors(CaptionColors* colors) {
  // The style functions are loaded on demand; if any needed one is absent or no style is active,
  // the caller falls back to the system colours.
  LoadUxThemeApi();
  const UxThemeApi& ux = gUxThemeApi;
  if (!ux.pfnIsThemeActive || !ux.pfnOpenThemeData || !ux.pfnGetThemeSysColor ||
      !ux.pfnIsThemeActive())
    return false;
  // Opened without a window, for the "WINDOW" class only to read its system colours; the handle is
  // closed once they are read.
  HTHEME theme = ux.pfnOpenThemeData(nullptr, L"WINDOW");
  if (!theme) return false;
  colors->active = ux.pfnGetThemeSysColor(theme, COLOR_ACTIVECAPTION);
  colors->inactive = ux.pfnGetThemeSysColor(theme, COLOR_INACTIVECAPTION);
  colors->highlight = ux.pfnGetThemeSysColor(theme, COLOR_HIGHLIGHT);
  colors->menuText = ux.pfnGetThemeSysColor(theme, COLOR_MENUTEXT);
  colors->highlightText = ux.pfnGetThemeSysColor(theme, COLOR_HIGHLIGHTTEXT);
  colors->gradientActive = ux.pfnGetThemeSysColor(theme, COLOR_GRADIENTACTIVECAPTION);
  colors->gradientInactive = ux.pfnGetThemeSysColor(theme, COLOR_GRADIENTINACTIVECAPTION);
  colors->gradients = true;
  if (ux.pfnCloseThemeData) ux.pfnCloseThemeData(theme);
  return true;
}

void ReadSystemColors(CaptionColors* colors) {
  colors->active = GetSysColor(COLOR_ACTIVECAPTION);
  colors->inactive = GetSysColor(COLOR_INACTIVECAPTION);
  colors->highlight = GetSysColor(COLOR_HIGHLIGHT);
  colors->menuText = GetSysColor(COLOR_MENUTEXT);
  colors->highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  BOOL gradients = FALSE;
  // Gradients are used only when the query succeeds and the setting is on; a failed query counts
  // as off.
  colors->gradients =
      SystemParametersInfoA(SPI_GETGRADIENTCAPTIONS, 0, &gradients, 0) && gradients;
  colors->gradientActive = GetSysColor(COLOR_GRADIENTACTIVECAPTION);
  colors->gradientInactive = GetSysColor(COLOR_GRADIENTINACTIVECAPTION);
}

}  // namespace

int LoadThemeColors() {
  CFontCache& cache = FontCache();
  CaptionColors colors = {};
  cache.visualStyle = ReadStyleColors(&colors);
  if (!cache.visualStyle) ReadSystemColors(&colors);
  // Each caption colour is mixed with its gradient end, at weight 0.4 for the active caption and
  // 0.6 for the inactive one.
  if (colors.gradients) {
    colors.active = BlendColor(0.4, colors.active, colors.gradientActive);
    colors.inactive = BlendColor(0.6, colors.inactive, colors.gradientInactive);
  }
  // The base colours always come from the classic system colours, whether or not a style is
  // active. Only the caption, highlight and menu-text colours follow the chosen source.
  // activeCaptionSystem keeps the unmixed system value beside the mixed one.
  ThemeBase& base = cache.base;
  base.face = GetSysColor(COLOR_BTNFACE);
  base.light = GetSysColor(COLOR_3DLIGHT);
  base.highlightEdge = GetSysColor(COLOR_BTNHIGHLIGHT);
  base.shadow = GetSysColor(COLOR_BTNSHADOW);
  base.window = GetSysColor(COLOR_WINDOW);
  base.menu = GetSysColor(COLOR_MENU);
  base.grayText = GetSysColor(COLOR_GRAYTEXT);
  base.activeCaptionSystem = GetSysColor(COLOR_ACTIVECAPTION);
  base.activeCaption = colors.active;
  base.inactiveCaption = colors.inactive;
  base.highlight = colors.highlight;
  base.menuText = colors.menuText;
  base.highlightText = colors.highlightText;
  int scheme = gProgram.m_state.bColorScheme;
  // An unset or out-of-range stored scheme becomes the default scheme under a visual style, and no
  // scheme otherwise.
  if (scheme == kSchemeUnset || scheme > kSchemeCustom)
    scheme = cache.visualStyle ? kSchemeDefault : kSchemeNone;
  cache.scheme = scheme;
  ComputeThemeTable(base, &cache.roles, scheme, gProgram.m_state.aulThemeValues, cache.colors);
  return 0;
}

// An index outside the table gives 0 instead of reading past it.
COLORREF GetThemeColor(int index) {
  return index >= 0 && index < kThemeColorCount ? FontCache().colors[index] : 0;
}
