#include "app/profiles/profile_list.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "app/printing/printing_win.h"
#include "app/profiles/profile_menu.h"
#include "app/records/record_sanitizers.h"
#include "app/records/settings_store.h"
#include "app/records/write_file_replacing.h"
#include "app/scanning/scanning_win.h"
#include "framework/app/app_win.h"
#include "framework/settings/data_files.h"
#include "framework/settings/data_path.h"

namespace {

constexpr uint16_t kMiscTexts = 2110;
constexpr int kActiveProfileVariant = 4;

bool ValidIndex(int32_t index) { return index >= 0 && index < kMaxProfiles; }

// The profile at index through a scratch record: the section loader already
// leaves the record alone on failure, but the caller's record may be one it
// reads (the template) while it loads.
bool ReadStoredProfile(int32_t index, ProfileRecord* record) {
  ProfileRecord scratch;
  if (!ValidIndex(index) || !SerializeProfile(0, kProfileSection, index, &scratch)) return false;
  *record = scratch;
  return true;
}

ProfileRecord DefaultProfile(const char* name, uint8_t mode) {
  ProfileRecord profile;
  InitNewProfile(&profile);
  memset(profile.szName, 0, sizeof profile.szName);
  strncpy(profile.szName, name, sizeof profile.szName - 1);
  profile.iSCMode = mode;
  return profile;
}

}  // namespace

const char* ActiveProfileName() {
  const char* text = gStringTable.GetText(kMiscTexts, kActiveProfileVariant);
  return text && *text ? text : "(Active profile)";
}

void InitNewProfile(ProfileRecord* record) {
  *record = gProfileTemplate;
  // The default printer and the first source the manager lists, once their
  // lists are complete (the names are written before the counts); until
  // then empty, which prints on the default printer and scans with the
  // first source too.
  if (giPrinterCount > 0)
    snprintf(record->szDPPrinter, sizeof record->szDPPrinter, "%s", gszDefaultPrinter);
  if (giTwainSourceCount > 0 && gaTwainSources)
    snprintf(record->szSTSource, sizeof record->szSTSource, "%s", gaTwainSources[0]);
}

bool DeleteProfileFile(int32_t index) {
  char path[kPathChars];
  if (!ValidIndex(index) || !GetDataFilePath(kProfileSection, index, path, 0)) return false;
  return DeleteFileA(path) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool ProfileFileExists(int32_t index) {
  return ValidIndex(index) && SerializeProfile(0, kProfileSection, index, nullptr);
}

uint32_t LoadProfileByIndex(int32_t index, ProfileRecord* record) {
  if (!record) return kProfileNoRecord;
  if (!ReadStoredProfile(index, record)) return kProfileNotLoaded;
  if (record == &gCurrentProfile) {
    int32_t previous = giCurrentProfile;
    giCurrentProfile = index;
    CheckCurrentProfile(previous);
  }
  return 0;
}

uint32_t LoadProfileByName(const char* name, ProfileRecord* record) {
  if (!record) return kProfileNoRecord;
  if (!name) return kProfileNameUnknown;
  if (strcmp(name, ActiveProfileName()) == 0) {
    if (record != &gCurrentProfile) *record = gCurrentProfile;
    return 0;
  }
  ProfileRecord scratch;
  for (int32_t index = 0; ProfileFileExists(index); ++index) {
    if (!ReadStoredProfile(index, &scratch) || _stricmp(scratch.szName, name) != 0) continue;
    return LoadProfileByIndex(index, record);
  }
  return kProfileNameUnknown;
}

uint32_t SaveProfileByIndex(int32_t index, const ProfileRecord* record) {
  if (!record || !ValidIndex(index)) return kProfileNotLoaded;
  ProfileRecord copy = *record;  // the store takes a writable record
  return SerializeProfile(1, kProfileSection, index, &copy) ? 0 : kProfileNotLoaded;
}

int32_t AppendProfile(const ProfileRecord* record) {
  if (!record) return -1;
  int32_t index = 0;
  while (ProfileFileExists(index)) ++index;
  if (!ValidIndex(index)) return -1;
  return SaveProfileByIndex(index, record) == 0 ? index : -1;
}

uint32_t CreateDefaultProfiles() {
  const ProfileRecord defaults[] = {DefaultProfile("Rectangle", 0), DefaultProfile("Screen", 3),
                                    DefaultProfile("Window", 1)};
  int32_t first = -1;
  for (const ProfileRecord& profile : defaults) {
    int32_t index = AppendProfile(&profile);
    if (first < 0) first = index;
  }
  BuildProfileMenu();
  return first < 0 ? kProfileNotLoaded : LoadProfileByIndex(first, &gCurrentProfile);
}

uint32_t LoadStartProfile() {
  if (!ProfileFileExists(0)) return CreateDefaultProfiles();
  if (LoadProfileByIndex(giCurrentProfile, &gCurrentProfile) == 0) return 0;
  for (int32_t index = 0; ProfileFileExists(index); ++index)
    if (LoadProfileByIndex(index, &gCurrentProfile) == 0) return 0;
  return CreateDefaultProfiles();
}

uint32_t ReadProfileFile(const char* path, ProfileRecord* record) {
  if (!record) return kProfileNoRecord;
  // One byte more than a record tells a longer file from a whole one.
  struct {
    ProfileRecord record;
    char beyond;
  } scratch;
  if (ReadFileToBuffer(path, &scratch, sizeof scratch) != int(sizeof scratch.record))
    return kProfileFileError;
  SanitizeProfile(&scratch.record);
  *record = scratch.record;
  return 0;
}

// A profile file is the user's, in a folder of the user's: written as the
// image saves write, through a temporary of a name of its own beside it
// (never over a file of the user's, and fitting beside any path that
// fits), so a failure or a killed export leaves the old file as it was.
uint32_t WriteProfileFile(const char* path, const ProfileRecord* record) {
  if (!record || !path || !*path) return kProfileFileError;
  return WriteFileReplacing(path, static_cast<const void*>(record), sizeof(ProfileRecord))
             ? 0
             : kProfileFileError;
}
