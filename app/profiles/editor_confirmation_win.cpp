/*
 * Asks whether an image editor named by a profile record should stay, and empties the name on No.
 * Both entry points go through Confirm. ConfirmRestoredEditors stores each record it changed: the
 * program's own options under their section, and every stored profile by its index.
 */
#include "app/profiles/editor_confirmation_win.h"

#include <cstring>

#include "app/profiles/profile_list.h"
#include "app/records/settings_store.h"
#include "app/texts/program_texts.h"
#include "framework/app/app_win.h"

namespace {

constexpr uint16_t kKeepEditorText = 10300;
// One text number serves both variants: the options variant passes only the editor path, the
// profile variant passes the profile's name before it.
enum { kProfileVariant = 0, kOptionsVariant = 1 };
// No is the default: Return alone keeps no program.
constexpr unsigned kQuestionStyle = kBoxIconQuestion | kBoxYesNo | kBoxBoldHeading | kBoxDefaultNo;

bool KeepsEditor(HWND owner, const ProfileRecord& record, int variant) {
  const char* caption = gStringTable.GetText(kProductNameText, 0);
  const int answer =
      variant == kOptionsVariant
          ? gApp.ShowMessageText(owner, caption, kKeepEditorText, variant, kQuestionStyle, 0,
                                 record.szDEEditor)
          : gApp.ShowMessageText(owner, caption, kKeepEditorText, variant, kQuestionStyle, 0,
                                 record.szName, record.szDEEditor);
  return answer == IDYES;
}

bool Confirm(HWND owner, ProfileRecord* record, int variant) {
  // An empty editor name, or a Yes, leaves the record untouched and reports no change.
  if (!record->szDEEditor[0] || KeepsEditor(owner, *record, variant)) return false;
  memset(record->szDEEditor, 0, sizeof record->szDEEditor);
  return true;
}

}  // namespace

bool ConfirmProfileEditor(HWND owner, ProfileRecord* record) {
  return Confirm(owner, record, kProfileVariant);
}

void ConfirmRestoredEditors() {
  if (Confirm(nullptr, &gSysProfile, kOptionsVariant))
    SerializeProfile(1, kSysProfileSection, -1, &gSysProfile);
  ProfileRecord profile;
  for (int32_t index = 0; ProfileFileExists(index); ++index) {
    // A profile that fails to load is skipped. The loop ends at the first index with no file.
    if (LoadProfileByIndex(index, &profile) != 0) continue;
    if (Confirm(nullptr, &profile, kProfileVariant)) SaveProfileByIndex(index, &profile);
  }
}
