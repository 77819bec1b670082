#include "app/records/settings_report_win.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "app/host/main_window_host.h"
#include "app/records/settings_store.h"
#include "app/texts/program_texts.h"
#include "framework/app/app_win.h"

SettingsReport gStartSettingsReport = {};

namespace {

constexpr uint16_t kReadText = 10260;   // heading, then one variant a reason
constexpr uint16_t kSavedText = 10261;  // heading, then one variant a reason

std::string Format(uint16_t id, int variant, ...) {
  const char* format = gStringTable.GetText(id, variant);
  char text[1024] = {};
  va_list arguments;
  va_start(arguments, variant);
  vsnprintf(text, sizeof(text), format ? format : "", arguments);
  va_end(arguments);
  return text;
}

std::string ProblemLine(const SettingsFileProblem& p) {
  switch (p.iReason) {
    case kSettingsSetAside: return Format(kReadText, 1, p.szPath, p.szAside);
    case kSettingsDamagedKept: return Format(kReadText, 2, p.szPath);
    case kSettingsHeldOpen: return Format(kReadText, 3, p.szPath);
    case kSettingsReadOnly: return Format(kSavedText, 1, p.szPath);
    case kSettingsNotReadAtStart: return Format(kSavedText, 2, p.szPath);
    default: return Format(kSavedText, 3, p.szPath, SystemErrorText(p.ulError).c_str());
  }
}

void ShowReport(uint16_t heading, const SettingsReport& report) {
  if (report.iCount <= 0) return;
  std::string text = Format(heading, 0);
  for (int i = 0; i < report.iCount; ++i) text += "\n" + ProblemLine(report.aProblems[i]);
  HWND owner = gMainWindowHost.pfnGetMainWindow
                   ? static_cast<HWND>(gMainWindowHost.pfnGetMainWindow())
                   : nullptr;
  gApp.ShowMessage(owner, gStringTable.GetText(kProductNameText, 0), "%s", kBoxError, 0,
                   text.c_str());
}

}  // namespace

std::string SystemErrorText(uint32_t error) {
  char text[512] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, error, 0, text, sizeof(text), nullptr);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) text[--length] = 0;
  if (length == 0)
    snprintf(text, sizeof(text), "Windows error %lu.", static_cast<unsigned long>(error));
  return text;
}

void ShowSettingsReadReport(const SettingsReport& report) { ShowReport(kReadText, report); }

void ShowSettingsSaveReport(const SettingsReport& report) { ShowReport(kSavedText, report); }

void ShowStartSettingsReport() {
  ShowSettingsReadReport(gStartSettingsReport);
  gStartSettingsReport.iCount = 0;
}
