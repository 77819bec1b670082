#pragma once
// The options dialog: a tree of page titles, the current page, its headline,
// Back and Next (dialog 2007), or the wizard form for a new profile without
// tree and OK (2008). It edits copies of a profile and the options and
// writes them back only on OK.
#include <windows.h>

#include "app/options/options_pages.h"

struct ProfileRecord;
struct OptionsRecord;

constexpr int kOptionsDialog = 2007;
constexpr int kOptionsWizard = 2008;
// A page asks the dialog to rebuild its tree after it changed the mask.
constexpr UINT kRebuildPageTree = 32793;

// Runs the dialog over copies of both records with the set's pages; on OK
// (1) the copies go back. Hotkeys are off while it runs and registered again
// afterwards, whatever the result.
INT_PTR ShowOptionsDialog(OptionsPageSet set, ProfileRecord* profile, OptionsRecord* options,
                          int dialogId);
// The profile options with gOptions: mode 1 edits a stored profile (2007),
// any other mode is the wizard for a new one, from its first page. True on OK.
bool ShowProfileOptions(ProfileRecord* profile, int mode);
// The profile options as the main window's commands open them: editing a
// stored profile, and a new one in the wizard.
bool EditProfileOptions(ProfileRecord* profile);
bool CreateProfileOptions(ProfileRecord* profile);
// The same for the profile organiser, whose tree (with renames and
// deletions not stored yet) keeps the names unique: the name page refuses
// only an empty name and the current profile's stand-in.
bool EditOrganizedProfile(ProfileRecord* profile);
bool CreateOrganizedProfile(ProfileRecord* profile);
// The program options (the system profile with gOptions) at a page of the
// set, or at the page shown last for -1; true on OK. After OK with the
// start with Windows chosen, the Startup shortcut is made when missing.
bool ShowProgramOptions(int page);
// The print and TWAIN source options of the system profile with gOptions.
bool ShowPrintOptions(ProfileRecord* profile);
bool ShowTwainSourceOptions(ProfileRecord* profile);
// The page a set opens at next (its remembered page).
void SetOptionsPage(OptionsPageSet set, int page);

// The dialog procedure of a page of the tables, or null for an id that is
// no page (it is then never shown).
DLGPROC GetOptionsPageProc(uint32_t dialogId);
