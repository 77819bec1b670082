/*
 * Installs, configures and reads back the test source in Wine's source folder. ConfigureDouble is
 * called before each run, so the log then holds only that run's lines.
 */
#include "tests/app/scanning/source_double_win.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/support/test_paths.h"

namespace {

const char kFolder[] = "C:\\windows\\twain_64\\";

std::string InFolder(const char* name) { return std::string(kFolder) + name; }

}  // namespace

bool InstallSourceDouble() {
  const char* built = getenv("BW_TEST_SOURCE_DS");
  if (!built) return false;
  CreateDirectoryA(kFolder, nullptr);
  // Also true when the copy fails but a sane.ds is already in place, so an earlier install still
  // counts.
  return CopyFileA(HostPathToLocal(built).c_str(), InFolder("sane.ds").c_str(), FALSE) != 0 ||
         GetFileAttributesA(InFolder("sane.ds").c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RemoveSourceFile(const char* name) { DeleteFileA(InFolder(name).c_str()); }

void ConfigureDouble(const std::string& text) {
  DeleteFileA(InFolder("sane.log").c_str());
  // The old log is deleted first, so DoubleLog sees only lines written after this call.
  std::ofstream(InFolder("sane.cfg"), std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> DoubleLog() {
  std::vector<std::string> lines;
  // A missing log opens as a failed stream, so the loop never runs and the result is empty.
  std::ifstream in(InFolder("sane.log"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> DoubleLogLines(const std::string& prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : DoubleLog())
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
  return lines;
}
