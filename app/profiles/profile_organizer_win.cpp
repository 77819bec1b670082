// The Profile Organizer's dialog: its buttons, label editing and the drag
// messages, over the tree of profile items.
#include <cstdio>
#include <cstring>

#include "app/errors/operation_errors.h"
#include "app/host/program_dialogs_win.h"
#include "app/profiles/editor_confirmation_win.h"
#include "app/profiles/profile_list.h"
#include "app/profiles/profile_tree_items_win.h"
#include "app/records/record_ranges.h"
#include "app/texts/program_texts.h"
#include "framework/app/app_win.h"
#include "framework/screen/monitors_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

enum : int {
  kOrganizerDialog = 2009,
  kTree = 1261,
  kEditButton = 1015,
  kCopyButton = 1010,
  kDeleteButton = 1011,
  kImportButton = 1021,
  kExportButton = 1018,
  kNewButton = 1024,
  kHelpButton = 9,
  kProfileIcon = 137,
};
enum : uint16_t {
  kNameRefusedText = 10006,
  kNotSavedText = 10007,
  kDeleteQuestionText = 10008,
};
constexpr char kHelpTopic[] = "Organizing_Profiles.htm";
const char kProfileFilter[] = "Brightwarden Profiles (*.BWP)\0*.BWP\0";
char gProfileFolder[MAX_PATH];  // where the file dialogs open, for the whole run

ProfileTreeState* StateOf(HWND dialog) {
  return reinterpret_cast<ProfileTreeState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

int ShowBox(HWND dialog, uint16_t textId, unsigned style) {
  return gApp.ShowMessageText(dialog, gStringTable.GetText(kProductNameText, 0), textId, 0, style,
                              0);
}

void BuildImages(ProfileTreeState* state) {
  const int side = int(GetWindowDpi(state->dialog)) / 6;
  HIMAGELIST images = ImageList_Create(side, side, ILC_COLOR32 | ILC_MASK, 1, 1);
  HICON icon = HICON(LoadImageA(gApp.m_hInstance, MAKEINTRESOURCEA(kProfileIcon), IMAGE_ICON,
                                side, side, 0));
  if (icon) {
    ImageList_AddIcon(images, icon);
    DestroyIcon(icon);
  }
  TreeView_SetImageList(state->tree, images, TVSIL_NORMAL);
  if (state->images) ImageList_Destroy(state->images);
  state->images = images;
}

// A profile after the selected item, under the same parent (at the end
// without a selection), with a name no other profile has; a record without
// a name is no profile.
HTREEITEM InsertAfterSelection(ProfileTreeState* state, const ProfileRecord& record) {
  HWND tree = state->tree;
  HTREEITEM selected = TreeView_GetSelection(tree);
  const std::string name = FreeProfileName(tree, nullptr, record.szName);
  if (name.empty()) return nullptr;
  HTREEITEM item = InsertProfileItem(tree, selected ? TreeView_GetParent(tree, selected) : nullptr,
                                     selected, record, name.c_str());
  if (item) TreeView_SelectItem(tree, item);
  return item;
}

void OnEdit(ProfileTreeState* state) {
  HWND tree = state->tree;
  HTREEITEM item = TreeView_GetSelection(tree);
  ProfileRecord* record = ItemRecord(tree, item);
  if (!record || !state->dialogs.pfnEditProfile) return;
  if (!state->dialogs.pfnEditProfile(record)) return;
  std::string name = FreeProfileName(tree, item, record->szName);
  if (name.empty()) name = ItemText(tree, item);  // a profile keeps a name
  memset(record->szName, 0, sizeof record->szName);
  snprintf(record->szName, sizeof record->szName, "%s", name.c_str());
  TVITEMA data = {};
  data.mask = TVIF_TEXT | TVIF_HANDLE;
  data.hItem = item;
  data.pszText = record->szName;
  SendMessageA(tree, TVM_SETITEMA, 0, LPARAM(&data));
}

void OnNew(ProfileTreeState* state) {
  if (!state->dialogs.pfnCreateProfile) return;
  ProfileRecord record;
  InitNewProfile(&record);
  if (!state->dialogs.pfnCreateProfile(&record)) return;
  InsertAfterSelection(state, record);
  RedrawWindow(state->tree, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void OnCopy(ProfileTreeState* state) {
  const ProfileRecord* record = ItemRecord(state->tree, TreeView_GetSelection(state->tree));
  if (record) InsertAfterSelection(state, *record);
}

void OnDelete(ProfileTreeState* state) {
  HTREEITEM item = TreeView_GetSelection(state->tree);
  if (!item) return;
  if (ShowBox(state->dialog, kDeleteQuestionText, kBoxIconQuestion | kBoxYesNo) != IDYES) return;
  DeleteProfileItem(state, item);
}

// A profile file: the whole raw record, made safe like any stored one; a
// record without a name is no profile.
void OnImport(ProfileTreeState* state) {
  int chosen = 0;
  const char* path = GetFileNameDialog(false, kProfileFilter, 0, &chosen, gProfileFolder, nullptr);
  if (!path) return;
  ProfileRecord record;
  InitNewProfile(&record);
  uint32_t result = ReadProfileFile(path, &record);
  if (result == 0 && !record.szName[0]) result = kProfileFileError;
  if (result != 0) {
    ReportOperationErrorOver(state->dialog, result);
    return;
  }
  record.ulSteps |= kGroupPageBits;
  // A file from elsewhere names no program to run unless the user keeps it.
  ConfirmProfileEditor(state->dialog, &record);
  InsertAfterSelection(state, record);
}

void OnExport(ProfileTreeState* state) {
  HWND tree = state->tree;
  HTREEITEM item = TreeView_GetSelection(tree);
  const ProfileRecord* record = ItemRecord(tree, item);
  if (!record) return;
  char initial[MAX_PATH];
  snprintf(initial, sizeof initial, "%s.BWP", ItemText(tree, item).c_str());
  int chosen = 0;
  const char* path = GetFileNameDialog(true, kProfileFilter, 0, &chosen, gProfileFolder, initial);
  if (!path) return;
  const uint32_t result = WriteProfileFile(path, record);
  if (result != 0) ReportOperationErrorOver(state->dialog, result);
}

// A label edit ends: a name the rule would have to change (empty, the
// current profile's stand-in, another profile's) is refused and the old
// name stays. The box takes the focus from the label edit, which may end
// the same edit once more while it is open: that end refuses quietly.
BOOL OnEndLabelEdit(ProfileTreeState* state, const NMTVDISPINFOA* info) {
  if (!info->item.pszText) return FALSE;  // given up
  if (state->refusalShown) return FALSE;
  const char* name = info->item.pszText;
  if (FreeProfileName(state->tree, info->item.hItem, name) != name) {
    state->nameRefused = true;
    state->refusalShown = true;
    ShowBox(state->dialog, kNameRefusedText, kBoxError);
    state->refusalShown = false;
    return FALSE;
  }
  ProfileRecord* record = ItemRecord(state->tree, info->item.hItem);
  if (record) {
    memset(record->szName, 0, sizeof record->szName);
    snprintf(record->szName, sizeof record->szName, "%s", name);
  }
  return TRUE;
}

INT_PTR OnTreeNotify(ProfileTreeState* state, NMHDR* header) {
  HWND dialog = state->dialog;
  switch (header->code) {
    case TVN_DELETEITEMA: case TVN_DELETEITEMW:
      delete reinterpret_cast<ProfileRecord*>(reinterpret_cast<NMTREEVIEWA*>(header)->itemOld.lParam);
      return TRUE;
    case TVN_BEGINLABELEDITA: case TVN_BEGINLABELEDITW:
      // The name's buffer holds 31 characters and its terminating zero.
      SendMessageA(TreeView_GetEditControl(state->tree), EM_LIMITTEXT, kProfileNameChars - 1, 0);
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, FALSE);
      return TRUE;
    case TVN_ENDLABELEDITA:
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT,
                        OnEndLabelEdit(state, reinterpret_cast<NMTVDISPINFOA*>(header)));
      return TRUE;
    case TVN_BEGINDRAGA: case TVN_BEGINDRAGW:
      BeginProfileDrag(state, reinterpret_cast<NMTREEVIEWA*>(header)->itemNew.hItem);
      return TRUE;
    case NM_DBLCLK:
      OnEdit(state);
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
  }
  return FALSE;
}

void OnInit(HWND dialog, ProfileTreeState* state) {
  SetWindowLongPtrA(dialog, DWLP_USER, LONG_PTR(state));
  state->dialog = dialog;
  state->tree = GetDlgItem(dialog, kTree);
  PrepareDialog(dialog);
  CenterWindow(dialog, nullptr, nullptr);
  // The drag image and the bar are the tree's children.
  SetWindowLongPtrA(state->tree, GWL_STYLE,
                    GetWindowLongPtrA(state->tree, GWL_STYLE) | WS_CLIPCHILDREN);
  BuildImages(state);
  LoadProfileTree(state);
  SetFocus(state->tree);
}

// OK and Cancel end a label edit first. Cancel drops the edit and stays;
// OK keeps or refuses the name and, once it was kept, goes on to store and
// close. Return typed into the label edit (which arrives here as OK where
// the edit leaves the key to the dialog) only ends the rename. OK stores
// the tree and stays when that fails.
void OnClose(ProfileTreeState* state, int id) {
  if (HWND edit = TreeView_GetEditControl(state->tree)) {
    const bool typedInEdit = GetFocus() == edit;
    state->nameRefused = false;
    TreeView_EndEditLabelNow(state->tree, id == IDCANCEL);
    if (id == IDCANCEL || typedInEdit || state->nameRefused) return;
  }
  if (id == IDOK && SaveProfileTree(state) != 0) {
    ShowBox(state->dialog, kNotSavedText, kBoxError);
    return;
  }
  EndDialog(state->dialog, id);
}

}  // namespace

INT_PTR CALLBACK ProfileOrganizerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInit(dialog, reinterpret_cast<ProfileTreeState*>(lParam));
    return FALSE;
  }
  ProfileTreeState* state = StateOf(dialog);
  if (!state) return FALSE;
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kEditButton: OnEdit(state); return TRUE;
        case kCopyButton: OnCopy(state); return TRUE;
        case kDeleteButton: OnDelete(state); return TRUE;
        case kImportButton: OnImport(state); return TRUE;
        case kExportButton: OnExport(state); return TRUE;
        case kNewButton: OnNew(state); return TRUE;
        case IDOK: case IDCANCEL: OnClose(state, LOWORD(wParam)); return TRUE;
        case kHelpButton:
          OpenProgramHelp();
          return TRUE;
      }
      break;
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->idFrom == kTree)
        return OnTreeNotify(state, reinterpret_cast<NMHDR*>(lParam));
      break;
    case WM_MOUSEMOVE:
      if (state->dragged) {
        POINT at = {short(LOWORD(lParam)), short(HIWORD(lParam))};
        ClientToScreen(dialog, &at);
        MoveProfileDrag(state, at);
        return TRUE;
      }
      break;
    case WM_LBUTTONUP:
      if (state->dragged) {
        EndProfileDrag(state, true);
        return TRUE;
      }
      break;
    case WM_CAPTURECHANGED:
      if (state->dragged && HWND(lParam) != dialog) EndProfileDrag(state, false);
      break;
    case WM_ACTIVATE:
      NameHelpTopicOnActivate(wParam, kHelpTopic);
      return FALSE;
    case WM_DPICHANGED:
      SetDialogFont(dialog, HIWORD(wParam));
      BuildImages(state);
      return TRUE;
    case WM_DESTROY:
      EndProfileDrag(state, false);
      TreeView_DeleteAllItems(state->tree);  // frees every item's record
      TreeView_SetImageList(state->tree, nullptr, TVSIL_NORMAL);
      if (state->images) ImageList_Destroy(state->images);
      state->images = nullptr;
      return FALSE;
  }
  return FALSE;
}

INT_PTR ShowProfileOrganizer(const OrganizerDialogs& dialogs) {
  static bool controls = false;
  if (!controls) {
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_TREEVIEW_CLASSES};
    controls = InitCommonControlsEx(&init) != FALSE;
  }
  ProfileTreeState state;
  state.dialogs = dialogs;
  return gApp.RunModalDialog(ProgramMainWindow(), kOrganizerDialog, ProfileOrganizerDlgProc,
                             LPARAM(&state));
}
