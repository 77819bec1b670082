#include "app/devices/launch_applications.h"

#include <cctype>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether list[begin, end) is the name once its blanks are trimmed.
bool ItemIs(const std::string& list, size_t begin, size_t end, const std::string& name) {
  while (begin < end && IsBlank(list[begin])) ++begin;
  while (end > begin && IsBlank(list[end - 1])) --end;
  if (end - begin != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (tolower(static_cast<unsigned char>(list[begin + i])) !=
        tolower(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}

size_t ItemEnd(const std::string& list, size_t begin) {
  const size_t comma = list.find(',', begin);
  return comma == std::string::npos ? list.size() : comma;
}

}  // namespace

std::string BindLaunchApplication(const std::string& list, const std::string& name) {
  if (list.empty()) return name;
  for (size_t begin = 0;; ) {
    const size_t end = ItemEnd(list, begin);
    if (ItemIs(list, begin, end, name)) return list;
    if (end == list.size()) break;
    begin = end + 1;
  }
  return list + "," + name;
}

std::string UnbindLaunchApplication(const std::string& list, const std::string& name) {
  std::string kept;
  bool first = true;  // no item of the list is kept yet
  for (size_t begin = 0;; ) {
    const size_t end = ItemEnd(list, begin);
    if (!ItemIs(list, begin, end, name)) {
      // The comma before this item stays only between two kept items; the
      // name's item took one comma with it.
      if (!first) kept += ',';
      kept.append(list, begin, end - begin);
      first = false;
    }
    if (end == list.size()) break;
    begin = end + 1;
  }
  return kept;
}
