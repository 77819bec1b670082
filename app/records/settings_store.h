#pragma once
// The records on disk: each section ("Options", "SysProf", "Profile" n,
// "StiEvents") is the record's settings text in a password-protected archive
// data file; "CurrentProfile" is the current profile's index as 4 raw bytes.
// Loading fills a scratch record and copies it only on success, so a failed
// load leaves the caller's record as it was; every loaded record passes its
// sanitizer. A section in the older layout is converted and saved anew.
//
// A section whose file exists but could not be loaded (held open by another
// program, a damaged archive, bytes of no known layout) is never saved over
// during this run: the user's settings may still be in it, and the defaults
// in memory must not replace them. A later load that succeeds lifts this.
#include <cstdint>

#include "app/records/program_records.h"

extern const char kOptionsSection[];         // "Options"
extern const char kSysProfileSection[];      // "SysProf"
extern const char kProfileSection[];         // "Profile", with the index
extern const char kStiEventsSection[];       // "StiEvents"
extern const char kCurrentProfileSection[];  // "CurrentProfile"

// Result of a save that did not write everything.
constexpr int kSettingsNotSaved = 40;

// Why a settings file could not be read at start or written by a save.
enum SettingsProblemReason {
  kSettingsHeldOpen = 1,    // not readable now (another program holds it open)
  kSettingsSetAside,        // damaged; moved to szAside, the section starts anew
  kSettingsDamagedKept,     // damaged, and it could not be moved aside
  kSettingsReadOnly,        // the file is marked read-only
  kSettingsNotReadAtStart,  // it could not be read at start, so it is left as it is
  kSettingsWriteFailed,     // the system refused the write (ulError)
};

struct SettingsFileProblem {
  char szPath[260];   // the file
  char szAside[260];  // where a damaged file went (kSettingsSetAside)
  int iReason;        // SettingsProblemReason
  uint32_t ulError;   // the system's error code (kSettingsWriteFailed)
};

// The files that one LoadSettings or SaveSettings could not read or write.
struct SettingsReport {
  int iCount;
  SettingsFileProblem aProblems[4];  // one a section: options, system profile, current, devices
};

// save = 1 writes gOptions, save = 0 loads it. True on success.
bool SerializeOptions(int save);
// The same for a profile under a section name and index (-1 for none).
// Loading starts from the template, then each stored field overwrites its
// own. Loading without a record answers whether the profile's file exists,
// readable or not, so a damaged profile does not end the list of profiles.
bool SerializeProfile(int save, const char* section, int index, ProfileRecord* record);
// The same for gaStiEvent.
bool SerializeStiEvents(int save);

// At start: the options, "SysProf" into gSysProfile (its ulSteps is then
// always the program pages), "CurrentProfile" into giCurrentProfile and the
// device bindings; then the draw bar takes its values. Returns how many of
// the four loads failed (failed ones keep what the records held).
// A file of the four that is there but damaged is moved aside as
// "<file>.damaged" (or ".damaged2" ... when that name is taken), so that its
// section is saved anew instead of being left unsaved for ever; one that
// cannot be read now stays protected. The report, when given, lists each.
int LoadSettings(SettingsReport* report = nullptr);
// The draw bar's values back into the options, then "Options" and "SysProf";
// when either write fails, kSettingsNotSaved without writing more. Then
// "CurrentProfile" and "StiEvents" (both, even when one fails). 0 when all
// four were written, else kSettingsNotSaved (also for a protected section,
// which is left as it is while the others are saved). The report, when
// given, names each file that was not written and why.
int SaveSettings(SettingsReport* report = nullptr);

// Stores the options now, so that a running number just taken survives an
// abnormal end; false when they could not be written. Does nothing (false)
// before a data folder is known.
bool StoreRunningNumber();

// Every record at its default for this screen's resolution (fonts of 12
// points).
void InitProgramRecords();

// The whole list of stored profiles in one step: `records` become "Profile"
// 0 .. count-1, `current` the current index, and the files past the list
// go; either all of it lands or every file keeps its bytes. False (nothing
// changed) also when one of those files was not read in this run.
bool SaveProfileList(const ProfileRecord* const* records, int32_t count, int32_t current);

// Writes "CurrentProfile" alone (the organiser moves the current profile);
// false when it could not be written.
bool StoreCurrentProfileIndex();
