/*
 * Turns the readable profiles, in index order with their stored levels, into one id array: the top
 * menu first, then one kListEnd-ended list per profile that has children, with heads recording
 * where each list starts.
 */
#include "app/profiles/profile_menu.h"

#include "app/profiles/profile_tree.h"
#include "framework/ui/command_table.h"

ProfileMenuLayout LayoutProfileMenu(const std::vector<ProfileMenuEntry>& profiles) {
  ProfileMenuLayout layout;
  std::vector<int32_t> stored;
  for (const ProfileMenuEntry& p : profiles) stored.push_back(p.level);
  const std::vector<int32_t> levels = ClampProfileLevels(stored);
  const size_t n = profiles.size();
  for (size_t i = 0; i < n; ++i)
    if (levels[i] == 1) layout.ids.push_back(uint16_t(profiles[i].index));
  if (n > 0) {
    layout.ids.push_back(kSeparatorCommand);
    layout.ids.push_back(kEditProfileCommand);
  }
  layout.ids.push_back(kNewProfileCommand);
  layout.ids.push_back(kOrganizeProfilesCommand);
  layout.ids.push_back(kListEnd);

  // A profile heads a submenu when the next one sits deeper, and its list takes only direct
  // children: levels 1,2,3,2 give profile 0 the list 1,3.
  for (size_t h = 0; h + 1 < n; ++h) {
    if (levels[h + 1] <= levels[h]) continue;
    layout.heads.push_back({profiles[h].index, layout.ids.size()});
    for (size_t i = h + 1; i < n && levels[i] > levels[h]; ++i)
      if (levels[i] == levels[h] + 1) layout.ids.push_back(uint16_t(profiles[i].index));
    layout.ids.push_back(kListEnd);
  }
  return layout;
}
