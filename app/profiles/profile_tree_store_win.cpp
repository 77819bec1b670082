// The organiser's tree items and the store behind them: the tree from the
// stored profiles and back.
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/profiles/profile_list.h"
#include "app/profiles/profile_tree_items_win.h"
#include "app/records/settings_store.h"

namespace {

// Stamped on every record SaveProfileTree writes; 0x1001 is 4097, the value InitProfileTemplate
// gives a new template.
constexpr int16_t kStoredVersion = 0x1001;

// Each profile of the tree in order, depth first, children in order.
template <class Visit>
void WalkTree(HWND tree, HTREEITEM first, int depth, Visit visit) {
  // Visits an item, then its whole subtree one level deeper, before the next sibling, so the visit
  // order is the order in which profiles are stored; a null `first` visits nothing.
  for (HTREEITEM item = first; item; item = TreeView_GetNextSibling(tree, item)) {
    visit(item, depth);
    WalkTree(tree, TreeView_GetChild(tree, item), depth + 1, visit);
  }
}

}  // namespace

// The pointer is the item's own record, not a new copy, and stays valid only while the item
// exists; a null item or a failed query gives null.
ProfileRecord* ItemRecord(HWND tree, HTREEITEM item) {
  TVITEMA data = {};
  data.mask = TVIF_PARAM | TVIF_HANDLE;
  data.hItem = item;
  if (!item || !SendMessageA(tree, TVM_GETITEMA, 0, LPARAM(&data))) return nullptr;
  return reinterpret_cast<ProfileRecord*>(data.lParam);
}

std::string ItemText(HWND tree, HTREEITEM item) {
  char text[kProfileNameChars + 1] = {};
  TVITEMA data = {};
  data.mask = TVIF_TEXT | TVIF_HANDLE;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = sizeof text;
  if (!item || !SendMessageA(tree, TVM_GETITEMA, 0, LPARAM(&data))) return "";
  // The length is capped at kProfileNameChars - 1, so a longer label comes back cut to that many
  // characters.
  return std::string(text, strnlen(text, kProfileNameChars - 1));
}

HTREEITEM InsertProfileItem(HWND tree, HTREEITEM parent, HTREEITEM after,
                            const ProfileRecord& record, const char* name) {
  // Until the insert succeeds the unique_ptr still owns the copy, so a failed insert frees it; the
  // name is zeroed first so every byte past the new name is zero.
  std::unique_ptr<ProfileRecord> copy(new ProfileRecord(record));
  memset(copy->szName, 0, sizeof copy->szName);
  snprintf(copy->szName, sizeof copy->szName, "%s", name);
  TVINSERTSTRUCTA insert = {};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = after ? after : TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = copy->szName;
  insert.item.lParam = LPARAM(copy.get());
  HTREEITEM item = HTREEITEM(SendMessageA(tree, TVM_INSERTITEMA, 0, LPARAM(&insert)));
  if (item) copy.release();  // the item owns it now (TVN_DELETEITEM frees it)
  if (item && parent) TreeView_Expand(tree, parent, TVE_EXPAND);
  return item;
}

std::vector<std::string> ProfileNamesExcept(HWND tree, HTREEITEM except) {
  std::vector<std::string> names;
  WalkTree(tree, TreeView_GetRoot(tree), 1, [&](HTREEITEM item, int) {
    if (item != except) names.push_back(ItemText(tree, item));
  });
  return names;
}

std::string FreeProfileName(HWND tree, HTREEITEM except, const char* wanted) {
  return UniqueProfileName(wanted, ActiveProfileName(), ProfileNamesExcept(tree, except));
}

bool IsInSubtree(HWND tree, HTREEITEM item, HTREEITEM root) {
  for (; item; item = TreeView_GetParent(tree, item))
    if (item == root) return true;
  return false;
}

void DeleteProfileItem(ProfileTreeState* state, HTREEITEM item) {
  // The subtree is checked before the delete because deleting frees each record in it, after which
  // state->current could no longer be compared; the first root item then takes the mark, or null
  // when the tree is empty.
  bool holdsCurrent = false;
  if (ItemRecord(state->tree, item) == state->current) holdsCurrent = true;
  WalkTree(state->tree, TreeView_GetChild(state->tree, item), 2, [&](HTREEITEM below, int) {
    if (ItemRecord(state->tree, below) == state->current) holdsCurrent = true;
  });
  TreeView_DeleteItem(state->tree, item);
  if (holdsCurrent) state->current = ItemRecord(state->tree, TreeView_GetRoot(state->tree));
}

void LoadProfileTree(ProfileTreeState* state) {
  HWND tree = state->tree;
  TreeView_DeleteAllItems(tree);
  state->current = nullptr;
  std::vector<ProfileRecord> records;
  std::vector<int32_t> indexes, stored;
  // Files are read from index 0 until one is missing; a file that exists but fails to load is
  // skipped, and each record keeps its file index so giCurrentProfile still finds the right one.
  for (int32_t index = 0; ProfileFileExists(index); ++index) {
    ProfileRecord record;
    if (LoadProfileByIndex(index, &record) != 0) continue;  // unreadable: stepped over
    records.push_back(record);
    indexes.push_back(index);
    stored.push_back(record.iLevel);
  }
  const std::vector<int> parents = ProfileTreeParents(ClampProfileLevels(stored));
  std::vector<HTREEITEM> items(records.size(), nullptr);
  for (size_t i = 0; i < records.size(); ++i) {
    // A negative parent index, or a parent whose item is null, puts the profile at the root level.
    HTREEITEM parent = parents[i] >= 0 ? items[size_t(parents[i])] : nullptr;
    items[i] = InsertProfileItem(tree, parent, nullptr, records[i], records[i].szName);
    // When no loaded file has the current index, state->current stays null and nothing is
    // selected.
    if (indexes[i] == giCurrentProfile && items[i]) {
      state->current = ItemRecord(tree, items[i]);
      TreeView_SelectItem(tree, items[i]);
    }
  }
}

uint32_t SaveProfileTree(ProfileTreeState* state) {
  HWND tree = state->tree;
  std::vector<ProfileRecord*> order;
  // Root items get depth 1, so iLevel records each profile's nesting; the label's text, which an
  // edit may have changed, replaces the record's name.
  WalkTree(tree, TreeView_GetRoot(tree), 1, [&](HTREEITEM item, int depth) {
    ProfileRecord* record = ItemRecord(tree, item);
    if (!record) return;
    const std::string name = ItemText(tree, item);
    memset(record->szName, 0, sizeof record->szName);
    snprintf(record->szName, sizeof record->szName, "%s", name.c_str());
    record->iLevel = uint8_t(depth);
    record->iVersion = kStoredVersion;
    order.push_back(record);
  });
  // Too many profiles fails before anything is written, though the records already carry their new
  // names and levels.
  if (order.size() > size_t(kMaxProfiles)) return kProfileNotLoaded;
  int32_t current = 0;
  // The current profile's place in the walk order becomes its stored index; 0 when state->current
  // is null or not in the tree.
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == state->current) current = int32_t(i);
  // All or nothing: a store that failed midway would leave some profiles
  // moved up over others, one lost and another twice, and a Cancel then
  // could not give the user back what the dialog opened with.
  if (!SaveProfileList(order.data(), int32_t(order.size()), current)) return kProfileNotLoaded;
  // The global index moves only after a store that succeeded.
  giCurrentProfile = current;
  return 0;
}
