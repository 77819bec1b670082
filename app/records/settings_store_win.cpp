#include "app/records/settings_store.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/records/files_together_win.h"
#include "app/records/legacy_settings.h"
#include "app/records/record_sanitizers.h"
#include "app/records/settings_keys.h"
#include "framework/settings/data_files.h"
#include "framework/settings/data_folder.h"
#include "framework/settings/data_path.h"
#include "framework/settings/section_files.h"

const char kOptionsSection[] = "Options";
const char kSysProfileSection[] = "SysProf";
const char kProfileSection[] = "Profile";
const char kStiEventsSection[] = "StiEvents";
const char kCurrentProfileSection[] = "CurrentProfile";

namespace {

// Section files of the user's data folder.
constexpr int kUserFolder = 0;

// Whether a data file is there, readable or not (another program may hold
// it open).
bool DataFileExists(const char* name, int index) {
  char path[kPathChars];
  if (!GetDataFilePath(name, index, path, kUserFolder)) return false;
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// How a section's file was found at load.
enum ReadOutcome { kReadAbsent = 0, kReadLoaded = 1, kReadHeld = -1, kReadDamaged = -2 };

// Sections whose file exists but could not be loaded in this run: held open
// by another program (kReadHeld), or a damaged archive or bytes of no known
// layout (kReadDamaged). The user's settings may still be in that file, so
// this run never writes over it; the defaults stay in memory. At start a
// damaged file of LoadSettings' sections is moved aside instead, which lifts
// the protection.
struct ProtectedSection {
  std::string id;
  ReadOutcome outcome;
};
std::vector<ProtectedSection> gProtectedSections;

std::string SectionId(const char* name, int index) {
  return index == kNoIndex ? std::string(name) : std::string(name) + std::to_string(index);
}

// kReadAbsent when the section is not protected.
ReadOutcome ProtectionOf(const char* name, int index) {
  std::string id = SectionId(name, index);
  for (const ProtectedSection& s : gProtectedSections)
    if (_stricmp(s.id.c_str(), id.c_str()) == 0) return s.outcome;
  return kReadAbsent;
}

bool IsProtected(const char* name, int index) { return ProtectionOf(name, index) != kReadAbsent; }

// Protects the section after a read that found it held or damaged; any other
// outcome lifts the protection.
void SetProtected(const char* name, int index, ReadOutcome outcome) {
  std::string id = SectionId(name, index);
  for (size_t i = 0; i < gProtectedSections.size(); ++i) {
    if (_stricmp(gProtectedSections[i].id.c_str(), id.c_str()) == 0) {
      gProtectedSections.erase(gProtectedSections.begin() + i);
      break;
    }
  }
  if (outcome == kReadHeld || outcome == kReadDamaged) gProtectedSections.push_back({id, outcome});
}

SettingsFileProblem* AddProblem(SettingsReport* report, const char* name, int index, int reason) {
  if (!report || report->iCount >= int(sizeof report->aProblems / sizeof report->aProblems[0]))
    return nullptr;
  SettingsFileProblem* problem = &report->aProblems[report->iCount++];
  memset(problem, 0, sizeof *problem);
  if (!GetDataFilePath(name, index, problem->szPath, kUserFolder))
    snprintf(problem->szPath, sizeof problem->szPath, "%s", SectionId(name, index).c_str());
  problem->iReason = reason;
  return problem;
}

// After a failed write of the section: the reason, with the system's error
// taken at once, before anything else can change it.
void NoteWriteFailure(SettingsReport* report, const char* name, int index) {
  const DWORD error = GetLastError();
  if (IsProtected(name, index)) {
    AddProblem(report, name, index, kSettingsNotReadAtStart);
    return;
  }
  char path[kPathChars];
  const DWORD attributes = GetDataFilePath(name, index, path, kUserFolder)
                               ? GetFileAttributesA(path)
                               : INVALID_FILE_ATTRIBUTES;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    AddProblem(report, name, index, kSettingsReadOnly);
    return;
  }
  if (SettingsFileProblem* problem = AddProblem(report, name, index, kSettingsWriteFailed))
    problem->ulError = error;
}

template <class Record>
using ExchangeFn = int (*)(CSettingsExchange*, Record*);

template <class Record>
bool SaveRecord(const char* name, int index, const char* prefix, ExchangeFn<Record> exchange,
                Record* record, SettingsReport* report = nullptr) {
  bool saved = false;
  if (!IsProtected(name, index)) {
    CSettingsExchange ex;
    ex.Open(1, prefix);
    exchange(&ex, record);
    saved = WriteBlobToArchive(&ex, "%s", index, kUserFolder, name) >= 0;
  }
  if (!saved) NoteWriteFailure(report, name, index);
  return saved;
}

// The section from its archive, else from the older layout (then saved in the
// current form). `scratch` holds what fields without a stored value keep.
template <class Record>
ReadOutcome ReadRecord(const char* name, int index, const char* prefix, ExchangeFn<Record> exchange,
                       void (*sanitize)(Record*), bool (*importOld)(CDataBlob*, Record*),
                       Record* scratch) {
  CSettingsExchange ex;
  ex.Open(0, prefix);
  int32_t result = ReadBlobFromArchive(&ex, "%s", index, kUserFolder, name);
  if (result >= 0) {
    exchange(&ex, scratch);
    sanitize(scratch);
    return kReadLoaded;
  }
  // An archive that was read whole but does not decode is damaged; one that
  // cannot be read now (or not whole) may be intact and is only held.
  if (result == -2 || result == -4) return kReadDamaged;
  // Only -1 ("no archive here": missing, or the older layout) goes on.
  if (result != -1) return kReadHeld;
  CDataBlob blob;
  int32_t size = ReadBlobFile(&blob, "%s", index, kUserFolder, name);
  if (size == 0) return kReadAbsent;
  if (size < 0) return kReadHeld;
  if (!importOld(&blob, scratch)) return kReadDamaged;
  sanitize(scratch);
  // An older file that could not be converted now is kept for a later start.
  return SaveRecord(name, index, prefix, exchange, scratch) ? kReadLoaded : kReadHeld;
}

template <class Record>
bool LoadRecord(const char* name, int index, const char* prefix, ExchangeFn<Record> exchange,
                void (*sanitize)(Record*), bool (*importOld)(CDataBlob*, Record*),
                Record* scratch) {
  SetProtected(name, index, kReadAbsent);
  ReadOutcome read = ReadRecord(name, index, prefix, exchange, sanitize, importOld, scratch);
  SetProtected(name, index, read);
  return read == kReadLoaded;
}

bool LoadCurrentProfileIndex() {
  int32_t value = 0;
  int got = ReadDataFileChecked(kCurrentProfileSection, kNoIndex, &value, sizeof value, kUserFolder);
  bool loaded = got == static_cast<int>(sizeof value);
  // Absent or empty: nothing to keep. Unreadable now: held. Too short: damaged.
  SetProtected(kCurrentProfileSection, kNoIndex,
               loaded || got == 0 ? kReadAbsent : got < 0 ? kReadHeld : kReadDamaged);
  if (loaded) giCurrentProfile = SanitizeProfileIndex(value);
  return loaded;
}

bool SaveCurrentProfileIndex(SettingsReport* report) {
  int32_t value = giCurrentProfile;
  bool saved = !IsProtected(kCurrentProfileSection, kNoIndex) &&
               WriteDataFile(kCurrentProfileSection, kNoIndex, &value, sizeof value, kUserFolder) ==
                   static_cast<int>(sizeof value);
  if (!saved) NoteWriteFailure(report, kCurrentProfileSection, kNoIndex);
  return saved;
}

// Moves a damaged section file to "<file>.damaged", or the first of
// ".damaged2" to ".damaged9" that is free: an earlier damaged file stays too.
bool SetAsideDamagedFile(const char* name, int index, char* aside, size_t asideSize) {
  char path[kPathChars];
  if (!GetDataFilePath(name, index, path, kUserFolder)) return false;
  for (int n = 1; n <= 9; ++n) {
    char suffix[16] = ".damaged";
    if (n > 1) snprintf(suffix, sizeof suffix, ".damaged%d", n);
    if (snprintf(aside, asideSize, "%s%s", path, suffix) >= int(asideSize)) return false;
    if (MoveFileExA(path, aside, MOVEFILE_WRITE_THROUGH)) return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

// After a section's load at start: a damaged file goes aside, so that the
// section is saved anew; every file that was not read is reported.
void SettleUnreadSection(const char* name, int index, SettingsReport* report) {
  const ReadOutcome outcome = ProtectionOf(name, index);
  if (outcome == kReadAbsent) return;
  if (outcome == kReadHeld) {
    AddProblem(report, name, index, kSettingsHeldOpen);
    return;
  }
  char aside[kPathChars];
  if (SetAsideDamagedFile(name, index, aside, sizeof aside)) {
    SetProtected(name, index, kReadAbsent);
    if (SettingsFileProblem* problem = AddProblem(report, name, index, kSettingsSetAside))
      snprintf(problem->szAside, sizeof problem->szAside, "%s", aside);
  } else {
    AddProblem(report, name, index, kSettingsDamagedKept);
  }
}

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDefaultScreenDpi;
}

}  // namespace

bool SerializeOptions(int save) {
  if (save) return SaveRecord(kOptionsSection, kNoIndex, kOptionsKeyPrefix, ExchangeOptions, &gOptions);
  OptionsRecord scratch = gOptions;
  if (!LoadRecord(kOptionsSection, kNoIndex, kOptionsKeyPrefix, ExchangeOptions, SanitizeOptions,
                  ImportOldOptions, &scratch))
    return false;
  gOptions = scratch;
  return true;
}

bool SerializeProfile(int save, const char* section, int index, ProfileRecord* record) {
  if (save) return record && SaveRecord(section, index, kProfileKeyPrefix, ExchangeProfile, record);
  if (!record) return DataFileExists(section, index);
  ProfileRecord scratch = gProfileTemplate;
  if (!LoadRecord(section, index, kProfileKeyPrefix, ExchangeProfile, SanitizeProfile,
                  ImportOldProfile, &scratch))
    return false;
  *record = scratch;
  return true;
}

bool SerializeStiEvents(int save) {
  if (save) return SaveRecord(kStiEventsSection, kNoIndex, kStiEventsKeyPrefix, ExchangeStiEvents, gaStiEvent);
  StiEvent scratch[kStiEventCount];
  memcpy(scratch, gaStiEvent, sizeof scratch);
  if (!LoadRecord(kStiEventsSection, kNoIndex, kStiEventsKeyPrefix, ExchangeStiEvents,
                  SanitizeStiEvents, ImportOldStiEvents, scratch))
    return false;
  memcpy(gaStiEvent, scratch, sizeof scratch);
  return true;
}

int LoadSettings(SettingsReport* report) {
  if (report) report->iCount = 0;
  int failed = 0;
  failed += !SerializeOptions(0);
  SettleUnreadSection(kOptionsSection, kNoIndex, report);
  failed += !SerializeProfile(0, kSysProfileSection, kNoIndex, &gSysProfile);
  gSysProfile.ulSteps = kSysProfileSteps;
  SettleUnreadSection(kSysProfileSection, kNoIndex, report);
  failed += !LoadCurrentProfileIndex();
  SettleUnreadSection(kCurrentProfileSection, kNoIndex, report);
  failed += !SerializeStiEvents(0);
  SettleUnreadSection(kStiEventsSection, kNoIndex, report);
  CopyOptionsToDrawBar(gOptions, &gDrawBarValues);
  return failed;
}

int SaveSettings(SettingsReport* report) {
  if (report) report->iCount = 0;
  CopyDrawBarToOptions(gDrawBarValues, &gOptions);
  bool options =
      SaveRecord(kOptionsSection, kNoIndex, kOptionsKeyPrefix, ExchangeOptions, &gOptions, report);
  bool system = SaveRecord(kSysProfileSection, kNoIndex, kProfileKeyPrefix, ExchangeProfile,
                           &gSysProfile, report);
  // A write that failed ends the save; a protected section was only left
  // alone, and the other sections are still saved.
  if ((!options && !IsProtected(kOptionsSection, kNoIndex)) ||
      (!system && !IsProtected(kSysProfileSection, kNoIndex)))
    return kSettingsNotSaved;
  bool current = SaveCurrentProfileIndex(report);
  bool events = SaveRecord(kStiEventsSection, kNoIndex, kStiEventsKeyPrefix, ExchangeStiEvents,
                           gaStiEvent, report);
  return options && system && current && events ? 0 : kSettingsNotSaved;
}

bool StoreRunningNumber() {
  // Before start-up chose the data folder there is nowhere of the user's to write.
  if (!GetDataFolder()[0]) return false;
  return SerializeOptions(1);
}

void InitProgramRecords() { ResetProgramRecords(ScreenDpi()); }

bool StoreCurrentProfileIndex() { return SaveCurrentProfileIndex(nullptr); }

namespace {

// The section file of a record as the store writes it.
bool ProfileSectionChange(int32_t index, const ProfileRecord& record, FileChange* change) {
  char path[kPathChars];
  if (!GetDataFilePath(kProfileSection, index, path, kUserFolder)) return false;
  ProfileRecord copy = record;  // the exchange takes a writable record
  CSettingsExchange ex;
  ex.Open(1, kProfileKeyPrefix);
  ExchangeProfile(&ex, &copy);
  uint8_t* archive = nullptr;
  const int32_t size = BuildSectionArchive(&ex, &archive);
  if (size <= 0) return false;
  change->path = path;
  change->bytes.assign(archive, archive + size);
  FreeSectionArchive(archive);
  return true;
}

}  // namespace

bool SaveProfileList(const ProfileRecord* const* records, int32_t count, int32_t current) {
  std::vector<FileChange> changes;
  for (int32_t index = 0; index < count; ++index) {
    FileChange change;
    if (IsProtected(kProfileSection, index) || !ProfileSectionChange(index, *records[index], &change))
      return false;
    changes.push_back(std::move(change));
  }
  FileChange index;
  char path[kPathChars];
  if (IsProtected(kCurrentProfileSection, kNoIndex) ||
      !GetDataFilePath(kCurrentProfileSection, kNoIndex, path, kUserFolder))
    return false;
  index.path = path;
  const uint8_t* raw = reinterpret_cast<const uint8_t*>(&current);
  index.bytes.assign(raw, raw + sizeof current);  // little-endian, as the start reads it
  changes.push_back(std::move(index));
  // Deletions come last: a failed write then never needs a deleted file back.
  for (int32_t surplus = count; DataFileExists(kProfileSection, surplus); ++surplus) {
    if (!GetDataFilePath(kProfileSection, surplus, path, kUserFolder)) break;
    changes.push_back({path, {}});
  }
  return ChangeFilesTogether(changes);
}
