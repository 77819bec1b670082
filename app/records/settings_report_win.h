#pragma once
// Telling the user which settings files could not be read or written: a
// change the program cannot keep is never dropped without a word.
#include <cstdint>
#include <string>

struct SettingsReport;

// The start's box: each file that could not be read, and what became of it.
// Nothing when the report is empty.
void ShowSettingsReadReport(const SettingsReport& report);
// A save's box: each file that was not written, and why. Nothing when the
// report is empty.
void ShowSettingsSaveReport(const SettingsReport& report);
// The settings files the program's initialisation could not read, told
// once the main window is up.
extern SettingsReport gStartSettingsReport;
// Names them, once (ShowSettingsReadReport), and what became of each (a
// damaged one is set aside).
void ShowStartSettingsReport();
// The system's own words for an error code (without a closing line break),
// or "Windows error <code>." when it has none.
std::string SystemErrorText(uint32_t error);
