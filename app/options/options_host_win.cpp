/*
 * Runs the options dialog over private copies of a profile record and the options record, and
 * writes the copies back to the caller only when the dialog ends with OK. Each page of the chosen
 * set becomes a hidden child dialog placed over the frame control, and all pages share one
 * OptionsEdit through their page states. Showing a page sends it kPageLoad, and leaving it by
 * Next, Back, OK or the tree sends kPageStore. A field the page refuses keeps the user on that
 * page. The page mask decides the tree, the Back and Next buttons and the first page, and each set
 * remembers its last page for the rest of the run.
 */
#include "app/options/options_host_win.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/host/main_window_host.h"
#include "app/host/program_dialogs_win.h"
#include "app/imagedialogs/image_pages_win.h"
#include "app/options/page_fields_win.h"
#include "app/records/program_records.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

enum : int {
  kBackButton = 1003,
  kNextButton = 1025,
  kHelpButton = 9,
  kPageTree = 1260,
  kPageFrame = 1227,
  kHeadline = 1236,
};

// Each set reopens at the page it showed last, for the whole run.
int gRememberedPage[kPageSetCount];

// One run of the dialog: the working copies and the pages over them.
struct OptionsRun {
  OptionsPageSet set;
  // The set's page table with count entries. Bit i of every mask stands for pages[i].
  const OptionsPage* pages;
  int count;
  bool wizard;
  ProfileRecord profile;
  OptionsRecord options;
  OptionsEdit edit;
  // Each page's state points at edit, so every page works on the same two copies.
  OptionsPageState states[kMaxOptionsPages];
  // Null for a page whose dialog id has no procedure or whose creation failed; Mask drops such
  // pages.
  HWND windows[kMaxOptionsPages];
  // Null for pages left out of the tree by the mask.
  HTREEITEM items[kMaxOptionsPages];
  // -1 until OnInit picks a page, so StoreCurrent and SetHelpTopic do nothing before then.
  int current;
  // True while the tree is rebuilt or selected from code, so the selection notifications this
  // raises neither store nor show a page.
  bool buildingTree;
  HFONT headlineFont;

  // The pages shown: the set's mask (the profile's steps, which its pages
  // change while the dialog runs), without pages that are not there.
  uint32_t Mask() const {
    // For example, steps with bits 0, 1 and 3 and no window for page 1 give bits 0 and 3.
    uint32_t mask = set == kProfilePageSet ? profile.ulSteps : GetForcedPageMask(set);
    for (int i = 0; i < count; ++i)
      if (!windows[i]) mask &= ~(1u << i);
    return mask;
  }
};

OptionsRun* RunOf(HWND dialog) {
  return reinterpret_cast<OptionsRun*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void SetHelpTopic(const OptionsRun* run) {
  if (gMainWindowHost.pfnSetHelpTopic && run->current >= 0)
    gMainWindowHost.pfnSetHelpTopic(run->pages[run->current].pszHelpTopic);
}

// The frame's screen rectangle is mapped to dialog coordinates and the frame is destroyed. Each
// page is moved to its top-left corner, keeps its own size and stays hidden until ShowPage.
void CreatePages(HWND dialog, OptionsRun* run) {
  HWND frame = GetDlgItem(dialog, kPageFrame);
  RECT at = {};
  GetWindowRect(frame, &at);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&at), 2);
  DestroyWindow(frame);
  for (int i = 0; i < run->count; ++i) {
    DLGPROC procedure = GetOptionsPageProc(run->pages[i].uDialogId);
    run->states[i].edit = &run->edit;
    run->windows[i] =
        procedure ? CreateDialogParamA(gApp.m_hInstance, MAKEINTRESOURCEA(run->pages[i].uDialogId),
                                       dialog, procedure, LPARAM(&run->states[i]))
                  : nullptr;
    if (run->windows[i])
      SetWindowPos(run->windows[i], HWND_TOP, at.left, at.top, 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  }
}

void BuildTree(HWND dialog, OptionsRun* run) {
  HWND tree = GetDlgItem(dialog, kPageTree);
  if (!tree) return;
  run->buildingTree = true;
  TreeView_DeleteAllItems(tree);
  const uint32_t mask = run->Mask();
  int parents[kMaxOptionsPages];
  // Parents are found from the same mask. A child's item is taken from items[], so its parent must
  // already have been inserted earlier in this loop.
  FindTreeParents(run->pages, run->count, mask, parents);
  for (int i = 0; i < run->count; ++i) {
    run->items[i] = nullptr;
    if (!IsPagePresent(mask, i)) continue;
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parents[i] >= 0 ? run->items[parents[i]] : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = const_cast<char*>(run->pages[i].pszTitle);
    insert.item.lParam = i;
    insert.item.state = insert.item.stateMask = TVIS_EXPANDED;
    run->items[i] = reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  }
  for (int i = 0; i < run->count; ++i)
    if (run->items[i]) TreeView_Expand(tree, run->items[i], TVE_EXPAND);
  // The current page is selected again only if it is still in the tree.
  if (run->current >= 0 && run->items[run->current])
    TreeView_SelectItem(tree, run->items[run->current]);
  run->buildingTree = false;
}

// Back, Next and the tree's selection for the current page.
void UpdateNavigation(HWND dialog, OptionsRun* run) {
  // Back is enabled when a present page comes before this one. A wizard's Next button shows the
  // done text on the last page, while the dialog's Next button is disabled there. The literal
  // texts are used when the string table has none.
  const int index = run->current;
  const uint32_t mask = run->Mask();
  EnableWindow(GetDlgItem(dialog, kBackButton), PreviousPresentPage(mask, run->count, index) >= 0);
  const bool last = NextPresentPage(mask, run->count, index) < 0;
  if (run->wizard) {
    const char* text =
        gStringTable.GetText(kOptionsDialogTexts, last ? kWizardDoneVariant : kWizardNextVariant);
    SetDlgItemTextA(dialog, kNextButton, text ? text : (last ? "OK" : "Next>"));
  } else {
    EnableWindow(GetDlgItem(dialog, kNextButton), !last);
  }
  if (HWND tree = GetDlgItem(dialog, kPageTree)) {
    run->buildingTree = true;
    // The current page may have left the tree, in which case the selection is not changed.
    if (run->items[index]) TreeView_SelectItem(tree, run->items[index]);
    run->buildingTree = false;
  }
}

// The page is loaded before it is shown, so it displays the working copies as the other pages left
// them. Only then are the other pages hidden.
void ShowPage(HWND dialog, OptionsRun* run, int index) {
  run->current = index;
  gRememberedPage[run->set] = index;
  SetDlgItemTextA(dialog, kHeadline, run->pages[index].pszHeadline);
  SendMessageA(run->windows[index], kPageLoad, 0, 0);
  ShowWindow(run->windows[index], SW_SHOW);
  for (int i = 0; i < run->count; ++i)
    if (i != index && run->windows[i]) ShowWindow(run->windows[i], SW_HIDE);
  UpdateNavigation(dialog, run);
  SetHelpTopic(run);
}

// Stores the current page: false when a field was refused (the user stays).
bool StoreCurrent(OptionsRun* run) {
  // With no current page window there is nothing to store, so leaving is allowed.
  if (run->current < 0 || !run->windows[run->current]) return true;
  // The error state is cleared first, so only a refusal from this store keeps the user here.
  ClearFieldError();
  SendMessageA(run->windows[run->current], kPageStore, 0, 0);
  return !HasFieldError();
}

// The order matters: the host is set before the pages are created, the pages before Mask is read
// (it checks windows[]), and the current page before BuildTree selects it.
void OnInit(HWND dialog, OptionsRun* run) {
  SetWindowLongPtrA(dialog, DWLP_USER, LONG_PTR(run));
  run->edit.host = dialog;
  run->headlineFont = PrepareDialog(dialog);
  SetWindowTextA(dialog, GetOptionsTitle(run->set));
  SendDlgItemMessageA(dialog, kHeadline, WM_SETFONT, WPARAM(run->headlineFont), TRUE);
  CreatePages(dialog, run);
  const int first = FirstPresentPage(run->Mask(), run->count, gRememberedPage[run->set]);
  // With no present page from the remembered one on, the dialog falls back to page 0.
  run->current = first >= 0 ? first : 0;
  BuildTree(dialog, run);
  if (run->windows[run->current]) ShowPage(dialog, run, run->current);
  SetFocus(GetDlgItem(dialog, kNextButton));
}

// On the last present page, Next ends the dialog with IDOK after storing; this is the wizard's
// done step.
void OnNext(HWND dialog, OptionsRun* run) {
  if (!StoreCurrent(run)) return;
  const int next = NextPresentPage(run->Mask(), run->count, run->current);
  if (next < 0)
    EndDialog(dialog, IDOK);
  else
    ShowPage(dialog, run, next);
}

void OnBack(HWND dialog, OptionsRun* run) {
  if (!StoreCurrent(run)) return;
  const int previous = PreviousPresentPage(run->Mask(), run->count, run->current);
  if (previous >= 0) ShowPage(dialog, run, previous);
}

// When a page is being left, the tree's selection change is refused through DWLP_MSGRESULT if the
// store fails; once the selection has changed, the newly selected page is shown.
INT_PTR OnTreeNotify(HWND dialog, OptionsRun* run, const NMTREEVIEWA* notify) {
  if (run->buildingTree) return FALSE;
  if (notify->hdr.code == TVN_SELCHANGINGA) {
    // Leaving the page stores it; a refused field keeps the selection.
    const BOOL refuse = StoreCurrent(run) ? FALSE : TRUE;
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, refuse);
    return TRUE;
  }
  if (notify->hdr.code == TVN_SELCHANGEDA) {
    const int index = int(notify->itemNew.lParam);
    // The item's lParam is its page index from BuildTree; it is range-checked before use.
    if (index >= 0 && index < run->count && run->windows[index] && index != run->current)
      ShowPage(dialog, run, index);
  }
  return FALSE;
}

INT_PTR CALLBACK OptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInit(dialog, reinterpret_cast<OptionsRun*>(lParam));
    return FALSE;  // the focus is on Next
  }
  OptionsRun* run = RunOf(dialog);
  if (!run) return FALSE;
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kNextButton:
          OnNext(dialog, run);
          return TRUE;
        case kBackButton:
          OnBack(dialog, run);
          return TRUE;
        case IDOK:
          // The other pages were stored when they were left, so only the current one is stored
          // here.
          if (StoreCurrent(run)) EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          // Cancel stores nothing, and RunOptionsDialog then discards both copies.
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case kHelpButton:
          OpenProgramHelp();
          return TRUE;
      }
      break;
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->idFrom == kPageTree)
        return OnTreeNotify(dialog, run, reinterpret_cast<NMTREEVIEWA*>(lParam));
      break;
    case kRebuildPageTree:
      // The page keeps what the user typed on it: it is not loaded again.
      BuildTree(dialog, run);
      UpdateNavigation(dialog, run);
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) SetHelpTopic(run);
      return FALSE;
    case WM_DPICHANGED:
      // The DPI is taken from the high word of wParam, and the headline gets the new font as well.
      run->headlineFont = SetDialogFont(dialog, HIWORD(wParam));
      SendDlgItemMessageA(dialog, kHeadline, WM_SETFONT, WPARAM(run->headlineFont), TRUE);
      return TRUE;
  }
  return FALSE;
}

// Done is set only on success, so a failed initialisation is tried again on the next run.
void InitTreeControls() {
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES | ICC_UPDOWN_CLASS};
  done = InitCommonControlsEx(&controls) != FALSE;
}

// The dialog over copies of both records; newProfile: the name must be no
// stored profile's (a profile under edit may keep its own); namesKeptByCaller:
// the store is not asked at all.
INT_PTR RunOptionsDialog(OptionsPageSet set, ProfileRecord* profile, OptionsRecord* options,
                         int dialogId, bool newProfile, bool namesKeptByCaller = false) {
  InitTreeControls();
  // Called with 0, 0 before the modal run and with 1, 1 after it, whatever the dialog returns.
  if (gMainWindowHost.pfnRegisterHotkeys) gMainWindowHost.pfnRegisterHotkeys(0, 0);
  // Two records and the page states: on the heap, not the stack.
  std::unique_ptr<OptionsRun> run(new OptionsRun());
  run->set = set;
  run->pages = GetOptionsPages(set);
  run->count = CountOptionsPages(set);
  run->wizard = dialogId == kOptionsWizard;
  run->profile = *profile;
  run->options = *options;
  // The original name is kept apart from the copy, so a profile under edit may keep its own name
  // in the check.
  run->edit = {&run->profile, &run->options, set, newProfile, {}, nullptr, namesKeptByCaller};
  snprintf(run->edit.szOriginalName, sizeof(run->edit.szOriginalName), "%s", profile->szName);
  run->current = -1;
  // Steps of a profile from an older or imported file may lack a group
  // page above a page they show: the groups run no step, so they are added.
  if (set == kProfilePageSet) run->profile.ulSteps |= kGroupPageBits;
  const INT_PTR result =
      gApp.RunModalDialog(GetActiveWindow(), dialogId, OptionsDlgProc, LPARAM(run.get()));
  // The caller's records change only on OK.
  if (result == IDOK) {
    *profile = run->profile;
    *options = run->options;
  }
  if (gMainWindowHost.pfnRegisterHotkeys) gMainWindowHost.pfnRegisterHotkeys(1, 1);
  return result;
}

bool RunProfileOptions(ProfileRecord* profile, bool edit, bool namesKeptByCaller) {
  // A new profile always opens at the first page.
  if (!edit) gRememberedPage[kProfilePageSet] = 0;
  return RunOptionsDialog(kProfilePageSet, profile, &gOptions,
                          edit ? kOptionsDialog : kOptionsWizard, !edit, namesKeptByCaller) == IDOK;
}

}  // namespace

INT_PTR ShowOptionsDialog(OptionsPageSet set, ProfileRecord* profile, OptionsRecord* options,
                          int dialogId) {
  return RunOptionsDialog(set, profile, options, dialogId, false);
}

// Mode 1 edits the profile; any other mode creates one through the wizard.
bool ShowProfileOptions(ProfileRecord* profile, int mode) {
  return RunProfileOptions(profile, mode == 1, false);
}

bool EditProfileOptions(ProfileRecord* profile) { return ShowProfileOptions(profile, 1); }

bool CreateProfileOptions(ProfileRecord* profile) { return ShowProfileOptions(profile, 0); }

bool EditOrganizedProfile(ProfileRecord* profile) { return RunProfileOptions(profile, true, true); }

bool CreateOrganizedProfile(ProfileRecord* profile) {
  return RunProfileOptions(profile, false, true);
}

bool ShowProgramOptions(int page) {
  // A negative page leaves the remembered page as it is.
  if (page >= 0) SetOptionsPage(kProgramPageSet, page);
  if (ShowOptionsDialog(kProgramPageSet, &gSysProfile, &gOptions, kOptionsDialog) != IDOK)
    return false;
  // The autostart start ends at once unless the option is on; the option
  // does its part only with the shortcut there.
  if (gOptions.iAutoStart) {
    const int status = gApp.SetAutostart(true, nullptr, true);
    if (status != 0)
      gApp.ShowMessageText(ProgramMainWindow(), nullptr, kStatusAutostartFailed, 0, kBoxError, 0,
                           status);
  }
  return true;
}

bool ShowPrintOptions(ProfileRecord* profile) {
  return ShowOptionsDialog(kPrintPageSet, profile, &gOptions, kOptionsDialog) == IDOK;
}

bool ShowTwainSourceOptions(ProfileRecord* profile) {
  return ShowOptionsDialog(kTwainPageSet, profile, &gOptions, kOptionsDialog) == IDOK;
}

// A set out of range is ignored. The page number is not checked here: OnInit passes it to
// FirstPresentPage.
void SetOptionsPage(OptionsPageSet set, int page) {
  if (set >= 0 && set < kPageSetCount) gRememberedPage[set] = page;
}
