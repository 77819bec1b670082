// Binding and unbinding the program in an event's "LaunchApplications":
// other programs' entries stay, and cycles never grow the value.
#include <gtest/gtest.h>

#include <string>

#include "app/devices/launch_applications.h"

namespace {

const char kName[] = "Brightwarden";

// 600 bytes of other programs' names with the program's among them.
std::string LongList(std::string* without) {
  std::string others;
  for (int i = 0; others.size() < 280; ++i) others += "OtherApplication" + std::to_string(i) + ",";
  // The tail is 600 - others - 17 'x' characters long, and 17 = "Brightwarden" (12) + "," (1) +
  // "Tail" (4). The list with the program's name is therefore 600 characters, and longWithout is
  // 13 characters shorter.
  const std::string tail = "Tail" + std::string(600 - others.size() - 17, 'x');
  *without = others + tail;
  return others + kName + "," + tail;
}

TEST(LaunchApplications, BindThenUnbindLeavesTheOthersAndCyclesNeverGrow) {
  std::string longWithout;
  const std::string longList = LongList(&longWithout);
  ASSERT_EQ(600u, longList.size());
  // Cases with an entry that is the program's name, in another case and padded with spaces,
  // already count as bound and are removed whole. "Brightwarden Pro" and "NotBrightwarden" are
  // other programs. "A," keeps its empty entry.
  struct Row {
    std::string list, bound, unbound;
  } rows[] = {
      {"", "Brightwarden", ""},
      {"OtherApp", "OtherApp,Brightwarden", "OtherApp"},
      {"OtherApp,Brightwarden", "OtherApp,Brightwarden", "OtherApp"},
      {" brightwarden ", " brightwarden ", ""},
      {"Brightwarden Pro", "Brightwarden Pro,Brightwarden", "Brightwarden Pro"},
      {"NotBrightwarden", "NotBrightwarden,Brightwarden", "NotBrightwarden"},
      {"A,,Brightwarden", "A,,Brightwarden", "A,"},
      {longList, longList, longWithout},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("\"" + row.list + "\"");
    const std::string bound = BindLaunchApplication(row.list, kName);
    EXPECT_EQ(row.bound, bound);
    std::string unbound = UnbindLaunchApplication(bound, kName);
    EXPECT_EQ(row.unbound, unbound);
    // Binding the unbound value must give the same text on every cycle, and binding then unbinding
    // must always return row.unbound. A repeated cycle therefore never adds anything.
    const std::string cycleBound = BindLaunchApplication(unbound, kName);
    for (int cycle = 0; cycle < 10; ++cycle) {
      EXPECT_EQ(cycleBound, BindLaunchApplication(unbound, kName)) << "cycle " << cycle;
      unbound = UnbindLaunchApplication(BindLaunchApplication(unbound, kName), kName);
      EXPECT_EQ(row.unbound, unbound) << "cycle " << cycle;
    }
  }
}

}  // namespace
