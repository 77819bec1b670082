// The pages of what happens to an image after processing: Image Destination
// (which outputs run), Save As, Save (with the format pages), Send To,
// Execute Profile and General; the print pages have a file of their own. The
// program options reuse some of them on the system profile.
#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/imagedialogs/image_pages_win.h"
#include "app/options/options_host_win.h"
#include "app/options/options_page_procs_win.h"
#include "app/options/page_fields_win.h"
#include "app/options/page_rules.h"
#include "app/profiles/profile_list.h"
#include "app/records/program_records.h"
#include "app/sendto/send_to_list_win.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

// The most Send To names read into the target list; reading also stops at the first null name.
constexpr int kMaxDestinations = 32;

template <size_t N>
constexpr int Count(const int (&)[N]) {
  return int(N);
}

const char* FolderPrompt() {
  return gStringTable.GetText(kOptionsDialogTexts, kFolderPromptVariant);
}

// A chosen file or folder goes into its field as if typed.
void PutChosen(HWND page, int id, const char* chosen) {
  // A cancelled browse returns null and leaves the field and its touched state as they were.
  if (!chosen) return;
  SetDlgItemTextA(page, id, chosen);
  Touch(page, id);
}

// The names of the stored profiles, in list order, for the combo or the
// name check (each profile file read once per page).
template <class Visit>
void ForEachStoredName(Visit visit) {
  ProfileRecord stored;
  // The walk stops at the first index without a profile file, so any profile after a gap is not
  // listed. A profile that fails to load is skipped but does not stop the walk.
  for (int32_t index = 0; index < kMaxProfiles && ProfileFileExists(index); ++index)
    if (LoadProfileByIndex(index, &stored) == 0) visit(stored.szName);
}

// ---- Image Destination --------------------------------------------------

const int kDisplayRadios[] = {1211, 1185};  // display only, run the outputs
// The three output arrays are parallel: index i gives one output's check box, icon control and
// icon resource, and OutputBoxBits(i) gives its step bits.
const int kOutputChecks[kOutputBoxes] = {1082, 1081, 1042, 1076, 1083, 1077};
const int kOutputIcons[kOutputBoxes] = {1283, 1284, 1285, 1286, 1287, 1288};
const int kOutputIconIds[kOutputBoxes] = {147, 146, 107, 136, 150, 145};
constexpr int kDefaultSaveEdit = 1158, kDefaultDropEdit = 1159;

void EnableOutputs(HWND page) {
  // The output checks are enabled only while the second radio is checked.
  const bool run = IsDlgItemChecked(page, kDisplayRadios[1]);
  for (int id : kOutputChecks) EnableDlgItem(run, page, id, 0);
}

void LoadDestination(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  CPageLoad load(page);
  // The second radio is selected when any output step bit is set, and the first otherwise.
  LoadRadio(page, kDisplayRadios, 2, (p->ulSteps & kOutputStepBits) ? 1 : 0);
  for (int i = 0; i < kOutputBoxes; ++i)
    LoadCheck(page, kOutputChecks[i], p->ulSteps & OutputBoxBits(i));
  LoadText(page, kDefaultSaveEdit, p->szDefSaveName, sizeof(p->szDefSaveName));
  LoadText(page, kDefaultDropEdit, p->szDefDropName, sizeof(p->szDefDropName));
  EnableOutputs(page);
}

// Only the two default names are written here; the radios and checks change ulSteps directly as
// they are clicked.
void StoreDestination(HWND page) {
  ProfileRecord* p = PageProfile(page);
  StoreText(page, kDefaultSaveEdit, p->szDefSaveName, sizeof(p->szDefSaveName));
  StoreText(page, kDefaultDropEdit, p->szDefDropName, sizeof(p->szDefDropName));
}

// Outputs switch their pages at once, so the tree follows.
void OnDestinationClick(HWND page, int id) {
  ProfileRecord* p = PageProfile(page);
  const uint32_t before = p->ulSteps;
  // Clicking the first radio clears every output step bit; clicking the second radio changes no
  // bits by itself.
  if (id == kDisplayRadios[0]) p->ulSteps &= ~kOutputStepBits;
  for (int i = 0; i < kOutputBoxes; ++i) {
    if (id != kOutputChecks[i]) continue;
    if (IsDlgItemChecked(page, id))
      p->ulSteps |= OutputBoxBits(i);
    else
      p->ulSteps &= ~OutputBoxBits(i);
  }
  // After either radio is clicked, the checks are reloaded from ulSteps, so they all show cleared
  // after the first radio.
  if (id == kDisplayRadios[0] || id == kDisplayRadios[1]) {
    CPageLoad load(page);
    for (int i = 0; i < kOutputBoxes; ++i)
      LoadCheck(page, kOutputChecks[i], p->ulSteps & OutputBoxBits(i));
    EnableOutputs(page);
  }
  // The tree is rebuilt only when a bit actually changed; clicking the second radio while the
  // outputs are unchanged sends nothing.
  if (p->ulSteps != before)
    SendMessageA(GetOptionsPageState(page)->edit->host, kRebuildPageTree, 0, 0);
}

// ---- Save As Options ----------------------------------------------------

const int kSaveAsRadios[] = {1215, 1206};  // iDARemPath 0 this path, 1 remember
constexpr int kSaveAsPathEdit = 1157, kSaveAsBrowse = 1008;

void EnableSaveAs(HWND page) {
  // The path edit and its Browse button are enabled only with the first radio, the fixed path.
  EnableDlgItem(IsDlgItemChecked(page, kSaveAsRadios[0]), page, kSaveAsPathEdit, kSaveAsBrowse, 0);
}

void LoadSaveAs(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  CPageLoad load(page);
  // Any non-zero iDARemPath selects the remember radio.
  LoadRadio(page, kSaveAsRadios, 2, p->iDARemPath ? 1 : 0);
  LoadText(page, kSaveAsPathEdit, p->szDAPath, sizeof(p->szDAPath));
  EnableSaveAs(page);
}

void StoreSaveAs(HWND page) {
  ProfileRecord* p = PageProfile(page);
  // The flag is written only when a radio was touched, so an untouched page keeps the record's
  // value as it was, even one other than 0 or 1.
  if (IsAnyTouched(page, kSaveAsRadios, 2))
    p->iDARemPath = uint8_t(CheckedRadio(page, kSaveAsRadios, 2) == 1 ? 1 : 0);
  // With remember selected the edit is disabled, and szDAPath keeps its old value.
  if (IsWindowEnabled(GetDlgItem(page, kSaveAsPathEdit)))
    StoreText(page, kSaveAsPathEdit, p->szDAPath, sizeof(p->szDAPath));
}

constexpr int kNumberEdit = 1148, kStartNumberEdit = 1139;

// ---- Save Options -------------------------------------------------------

constexpr int kFileEdit = 1158, kTypeCombo = 1105, kPathEdit = 1159, kPathBrowse = 1009;
// The frame shows the caption of the format page on display, and the placeholder control tells
// PlaceImagePage where the format pages go.
constexpr int kFormatFrame = 1228, kFormatPlaceholder = 1229;
// The format page of each file type; Optimized has none.
const int kFormatPages[kSaveTypes] = {kBmpPage, kGifPage, kJpegPage, kPngPage, kTiffPage, 0};

// The format pages live beside the page (created once), one shown.
struct FormatPages {
  // One window per save type, null for Optimized. The page owns the holder through a window
  // property and deletes it in WM_DESTROY.
  HWND windows[kSaveTypes];
};

constexpr char kFormatsProperty[] = "BwFormatPages";

FormatPages* FormatsOf(HWND page) {
  return static_cast<FormatPages*>(GetPropA(page, kFormatsProperty));
}

// Hides every format page except the one for type. An out-of-range type, or Optimized, also hides
// the frame and returns. With load set, the page is loaded from the record before it is shown.
void ShowFormatPage(HWND page, int type, bool load) {
  FormatPages* formats = FormatsOf(page);
  if (!formats) return;
  // Example: type 5 has no format page, so shown is null and every format page is hidden along
  // with the frame.
  HWND shown = type >= 0 && type < kSaveTypes ? formats->windows[type] : nullptr;
  for (HWND window : formats->windows)
    if (window && window != shown) ShowWindow(window, SW_HIDE);
  ShowWindow(GetDlgItem(page, kFormatFrame), shown ? SW_SHOW : SW_HIDE);
  if (!shown) return;
  char caption[64];
  FormatTableText(kOptionsDialogTexts, kFormatFrameVariant, SaveTypeName(type), caption,
                  sizeof(caption));
  SetDlgItemTextA(page, kFormatFrame, caption);
  if (load) ForwardToImagePage(shown, kPageLoad);
  ShowWindow(shown, SW_SHOW);
}

void InitSaveOptions(HWND page) {
  for (int type = 0; type < kSaveTypes; ++type)
    SendDlgItemMessageA(page, kTypeCombo, CB_ADDSTRING, 0, LPARAM(SaveTypeName(type)));
  // The format pages are created once, here; later type changes only show and hide them.
  FormatPages* formats = new FormatPages();
  for (int type = 0; type < kSaveTypes; ++type)
    formats->windows[type] =
        kFormatPages[type] ? PlaceImagePage(page, kFormatPages[type], kFormatPlaceholder) : nullptr;
  SetPropA(page, kFormatsProperty, formats);
}

void LoadSaveOptions(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  CPageLoad load(page);
  LoadText(page, kFileEdit, p->szDSFile, sizeof(p->szDSFile));
  // iDSType is passed to the combo without a range check; a value out of range leaves no
  // selection, and ShowFormatPage then shows no format page.
  SendDlgItemMessageA(page, kTypeCombo, CB_SETCURSEL, p->iDSType, 0);
  LoadText(page, kPathEdit, p->szDSPath, sizeof(p->szDSPath));
  LoadRunningNumbers(page, kNumberEdit, kStartNumberEdit);
  ShowFormatPage(page, p->iDSType, true);
}

// Returns CB_ERR (-1) when nothing is selected.
int ChosenType(HWND page) { return int(SendDlgItemMessageA(page, kTypeCombo, CB_GETCURSEL, 0, 0)); }

void StoreSaveOptions(HWND page) {
  ProfileRecord* p = PageProfile(page);
  // A profile's save step cannot run without a name, touched or not; the
  // program's own settings are asked for one only when the user clears it.
  const bool needed =
      GetOptionsPageState(page)->edit->set == kProfilePageSet || IsTouched(page, kFileEdit);
  // On a profile page the name is always required; elsewhere an empty name is refused only after
  // the user has edited it.
  if (needed && GetWindowTextLengthA(GetDlgItem(page, kFileEdit)) == 0) {
    RefuseField(page, kFileEdit, kNoFileNameText);
    return;
  }
  // The checks run in order: the name, the running numbers, then the format page. The file name,
  // path and type are written only after all of them pass.
  if (!StoreRunningNumbers(page, kNumberEdit, kStartNumberEdit)) return;
  FormatPages* formats = FormatsOf(page);
  const int type = ChosenType(page);
  if (formats && type >= 0 && type < kSaveTypes &&
      !ForwardToImagePage(formats->windows[type], kPageStore))
    return;
  StoreText(page, kFileEdit, p->szDSFile, sizeof(p->szDSFile));
  StoreText(page, kPathEdit, p->szDSPath, sizeof(p->szDSPath));
  // The type is written only when the combo was touched and has a selection.
  if (IsTouched(page, kTypeCombo) && type >= 0) p->iDSType = uint8_t(type);
}

// A chosen type renames a known extension; a typed extension chooses its type.
void OnSaveCommand(HWND page, int id, int code) {
  if (id == kTypeCombo && code == CBN_SELCHANGE) {
    char name[kRecordPathChars] = {};
    GetDlgItemTextA(page, kFileEdit, name, sizeof(name));
    if (ReplaceSaveExtension(name, sizeof(name), ChosenType(page))) {
      // The rename is set with the loading flag raised, so the EN_CHANGE it causes does not choose
      // a type again; the edit is then marked touched by hand.
      GetOptionsPageState(page)->loading = true;
      SetDlgItemTextA(page, kFileEdit, name);
      GetOptionsPageState(page)->loading = false;
      Touch(page, kFileEdit);
    }
    ShowFormatPage(page, ChosenType(page), true);
  } else if (id == kFileEdit && code == EN_CHANGE) {
    char name[kRecordPathChars] = {};
    GetDlgItemTextA(page, kFileEdit, name, sizeof(name));
    const int type = SaveTypeOfName(name);
    // A name whose extension maps to no type, or to the type already chosen, changes nothing.
    if (type >= 0 && type != ChosenType(page)) {
      // CB_SETCURSEL does not send CBN_SELCHANGE, so this does not loop back into the rename
      // branch.
      SendDlgItemMessageA(page, kTypeCombo, CB_SETCURSEL, WPARAM(type), 0);
      Touch(page, kTypeCombo);
      ShowFormatPage(page, type, true);
    }
  } else if (id == kPathBrowse && code == BN_CLICKED) {
    PutChosen(page, kPathEdit, BrowseForFolder(FolderPrompt(), BIF_RETURNONLYFSDIRS));
  }
}

// ---- Send To Options ----------------------------------------------------

constexpr int kEditorEdit = 1136, kEditorBrowse = 1005, kTargetCombo = 1108, kSendNameEdit = 1162;
const char kProgramFilters[] = "Executable Files\0*.exe\0All files\0*.*\0";
const char kDefaultSendName[] = "Brightwarden.bmp";

const char* AskDestination() {
  const char* text = gStringTable.GetText(kOptionsDialogTexts, kAskDestinationVariant);
  // Fallback text used when the string table has none.
  return text ? text : "<Ask for destination>";
}

void LoadSendTo(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  CPageLoad load(page);
  LoadText(page, kEditorEdit, p->szDEEditor, sizeof(p->szDEEditor));
  // The list is rebuilt on every load: the ask-for-destination entry first, then the Send To
  // names.
  SendDlgItemMessageA(page, kTargetCombo, CB_RESETCONTENT, 0, 0);
  SendDlgItemMessageA(page, kTargetCombo, CB_ADDSTRING, 0, LPARAM(AskDestination()));
  for (int i = 0; i < kMaxDestinations; ++i) {
    const char* name = GetSendToName(i);
    if (!name) break;
    SendDlgItemMessageA(page, kTargetCombo, CB_ADDSTRING, 0, LPARAM(name));
  }
  // An empty target and file name show what they mean; they stay empty in
  // the record unless the user changes them.
  SelectOrAddText(page, kTargetCombo, p->szDSTarget[0] ? p->szDSTarget : AskDestination());
  LoadText(page, kSendNameEdit, p->szDSFname[0] ? p->szDSFname : kDefaultSendName,
           sizeof(p->szDSFname));
}

void StoreSendTo(HWND page) {
  ProfileRecord* p = PageProfile(page);
  StoreText(page, kEditorEdit, p->szDEEditor, sizeof(p->szDEEditor));
  StoreText(page, kSendNameEdit, p->szDSFname, sizeof(p->szDSFname));
  char chosen[1024];
  // The target is written only when the combo was touched and yields text. The field is zeroed
  // first, so no bytes of a longer old name are left after the new terminator.
  if (IsTouched(page, kTargetCombo) && SelectedText(page, kTargetCombo, chosen, sizeof(chosen))) {
    memset(p->szDSTarget, 0, sizeof(p->szDSTarget));
    snprintf(p->szDSTarget, sizeof(p->szDSTarget), "%s", chosen);
  }
}

// ---- Execute Profile Options --------------------------------------------

constexpr int kChainCombo = 1103;

// Every stored profile can be chained (extra[0]: how many the list holds).
void InitExecuteProfile(HWND page) {
  int count = 0;
  ForEachStoredName([&](const char* name) {
    SendDlgItemMessageA(page, kChainCombo, CB_ADDSTRING, 0, LPARAM(name));
    ++count;
  });
  // Each load passes this count to TrimList before selecting, which takes the list back to the
  // stored names before SelectOrAddText runs again.
  GetOptionsPageState(page)->extra[0] = count;
}

void LoadExecuteProfile(HWND page) {
  CPageLoad load(page);
  TrimList(page, kChainCombo, GetOptionsPageState(page)->extra[0]);
  SelectOrAddText(page, kChainCombo, PageProfile(page)->szDXProfile);
}

void StoreExecuteProfile(HWND page) {
  ProfileRecord* p = PageProfile(page);
  char chosen[1024];
  if (!IsTouched(page, kChainCombo) || !SelectedText(page, kChainCombo, chosen, sizeof(chosen)))
    return;
  memset(p->szDXProfile, 0, sizeof(p->szDXProfile));
  // Zeroing the field first works the same way as for the Send To target.
  snprintf(p->szDXProfile, sizeof(p->szDXProfile), "%s", chosen);
}

// ---- General Options ----------------------------------------------------

constexpr int kNameEdit = 1147, kCommentEdit = 1123;
const int kHideRadios[] = {1208, 1191, 1186};  // iGHide 0 show, 1 hide, 2 leave
constexpr uint16_t kMiscTexts = 2110;
constexpr int kActiveProfileVariant = 4;

void LoadGeneral(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  CPageLoad load(page);
  LoadText(page, kNameEdit, p->szName, sizeof(p->szName));
  LoadText(page, kCommentEdit, p->szGComment, sizeof(p->szGComment));
  LoadRadio(page, kHideRadios, 3, p->iGHide);
}

// A name is the profile's key in the store: not empty, not the name that
// stands for the current profile, and no other stored profile's (ignoring
// case); a profile under edit keeps its own. The organiser compares with
// its tree itself, which may differ from the store until its OK.
bool NameAllowed(HWND page, const char* name) {
  // An empty name is refused before any comparison is made.
  if (!name[0]) return false;
  const char* active = gStringTable.GetText(kMiscTexts, kActiveProfileVariant);
  if (_stricmp(name, active ? active : "(Active profile)") == 0) return false;
  const OptionsEdit* edit = GetOptionsPageState(page)->edit;
  // When the caller keeps the names, the store is not consulted at all.
  if (edit->namesKeptByCaller) return true;
  // An edited profile may keep its own name with a different case, because the comparison ignores
  // case.
  if (!edit->newProfile && _stricmp(name, edit->szOriginalName) == 0) return true;
  bool taken = false;
  // taken only ever turns true, so a single match among the stored names refuses the name.
  ForEachStoredName([&](const char* stored) { taken = taken || _stricmp(stored, name) == 0; });
  return !taken;
}

void StoreGeneral(HWND page) {
  ProfileRecord* p = PageProfile(page);
  // Only profile pages check the name; the program's own settings store it without the check.
  if (GetOptionsPageState(page)->edit->set == kProfilePageSet) {
    char name[kProfileNameChars] = {};
    GetDlgItemTextA(page, kNameEdit, name, sizeof(name));
    if (!NameAllowed(page, name)) {
      RefuseField(page, kNameEdit, kNameTakenText);
      return;
    }
  }
  StoreText(page, kNameEdit, p->szName, sizeof(p->szName));
  StoreText(page, kCommentEdit, p->szGComment, sizeof(p->szGComment));
  if (IsAnyTouched(page, kHideRadios, 3)) {
    const int hide = CheckedRadio(page, kHideRadios, 3);
    // A touched group with no radio checked (-1) keeps the old value.
    if (hide >= 0) p->iGHide = uint8_t(hide);
  }
}

}  // namespace

INT_PTR CALLBACK ImageDestinationPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  // Every page procedure gives the common handler the first claim on a message, then the load and
  // store protocol; only messages that neither takes reach the page's own handling.
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadDestination, StoreDestination)) return TRUE;
  // Clicks raised while the page is loading are ignored, so filling in the controls does not
  // rewrite ulSteps.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && !IsLoading(page))
    OnDestinationClick(page, LOWORD(wParam));
  if (message == WM_DRAWITEM) {
    const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    for (int i = 0; i < kOutputBoxes; ++i)
      if (int(item->CtlID) == kOutputIcons[i]) DrawPageIcon(item, kOutputIconIds[i]);
    // Every owner-drawn item is reported as handled, but only the output icons are drawn.
    return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK SaveAsOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadSaveAs, StoreSaveAs)) return TRUE;
  // Any button click other than Browse, such as a radio, recomputes which fields are enabled.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == kSaveAsBrowse)
      PutChosen(page, kSaveAsPathEdit, BrowseForFolder(FolderPrompt(), BIF_RETURNONLYFSDIRS));
    else
      EnableSaveAs(page);
  }
  return FALSE;
}

INT_PTR CALLBACK SaveOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadSaveOptions, StoreSaveOptions)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      InitSaveOptions(page);
      break;
    case WM_COMMAND:
      if (!IsLoading(page)) OnSaveCommand(page, LOWORD(wParam), HIWORD(wParam));
      break;
    case WM_DESTROY:
      // The holder of the format pages is freed when the page is destroyed.
      delete static_cast<FormatPages*>(RemovePropA(page, kFormatsProperty));
      break;
  }
  return FALSE;
}

INT_PTR CALLBACK SendToOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadSendTo, StoreSendTo)) return TRUE;
  if (message == WM_COMMAND && LOWORD(wParam) == kEditorBrowse && HIWORD(wParam) == BN_CLICKED) {
    // folder starts empty, and current holds the editor path, which the dialog proposes as the
    // name.
    char folder[MAX_PATH] = {}, current[MAX_PATH] = {};
    GetDlgItemTextA(page, kEditorEdit, current, sizeof(current));
    int chosen = 0;
    PutChosen(page, kEditorEdit,
              GetFileNameDialog(false, kProgramFilters, 0, &chosen, folder, current));
  }
  return FALSE;
}

INT_PTR CALLBACK ExecuteProfilePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadExecuteProfile, StoreExecuteProfile)) return TRUE;
  if (message == WM_INITDIALOG) InitExecuteProfile(page);
  return FALSE;
}

INT_PTR CALLBACK GeneralOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  // General has no messages of its own, so the protocol's result is returned as the procedure's
  // result.
  return HandlePageProtocol(page, message, LoadGeneral, StoreGeneral);
}
