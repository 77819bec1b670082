#pragma once
// The organiser's tree view and what its items hold: each item's data is
// the profile's own copy of its record (freed when the item goes), its text
// the profile's name. One record is the current profile's; the mark moves
// with the record.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/profiles/profile_organizer_win.h"
#include "app/profiles/profile_tree.h"

struct ProfileTreeState {
  HWND dialog = nullptr;
  HWND tree = nullptr;
  const ProfileRecord* current = nullptr;
  HIMAGELIST images = nullptr;
  OrganizerDialogs dialogs = {};
  // A drag: the dragged item, the item under the cursor and how the drop
  // would land there, and the two windows that show it.
  HTREEITEM dragged = nullptr;
  HTREEITEM target = nullptr;
  ProfileDropMode mode = kDropOnto;
  HWND dragImage = nullptr;
  HWND indicator = nullptr;
  bool nameRefused = false;   // the last label edit's name was refused
  bool refusalShown = false;  // the refusal's box is open
};

ProfileRecord* ItemRecord(HWND tree, HTREEITEM item);
std::string ItemText(HWND tree, HTREEITEM item);
// A new item holding a copy of the record, named by `name`.
HTREEITEM InsertProfileItem(HWND tree, HTREEITEM parent, HTREEITEM after,
                            const ProfileRecord& record, const char* name);
// Every item's name but `except`'s, for the uniqueness of names.
std::vector<std::string> ProfileNamesExcept(HWND tree, HTREEITEM except);
// The name a profile of the tree gets for `wanted`, by the one rule for
// every way a name comes in (`except` is the profile itself, or null for a
// new one): `wanted` when it is free, else numbered; "" for an empty name.
std::string FreeProfileName(HWND tree, HTREEITEM except, const char* wanted);
// Whether `item` is `root` or lies below it.
bool IsInSubtree(HWND tree, HTREEITEM item, HTREEITEM root);
// Deletes the item with its subtree; a current profile inside it passes
// the mark to the first profile.
void DeleteProfileItem(ProfileTreeState* state, HTREEITEM item);

// The store: the tree from the stored profiles, and back (0, or 40 with
// every profile file and the current index as they were).
void LoadProfileTree(ProfileTreeState* state);
uint32_t SaveProfileTree(ProfileTreeState* state);

// Drag and drop: begin (from TVN_BEGINDRAG), the cursor's moves and the
// release (the dialog has the mouse meanwhile), and giving up.
void BeginProfileDrag(ProfileTreeState* state, HTREEITEM item);
void MoveProfileDrag(ProfileTreeState* state, POINT screen);
void EndProfileDrag(ProfileTreeState* state, bool drop);
