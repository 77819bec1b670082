// add_printer NAME PORT [default]: the test printer for a Wine prefix, as
// scripts/run.sh sets one up for a machine without a printer.
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/test_printer_win.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && strcmp(argv[3], "default") != 0)) {
    fprintf(stderr, "usage: add_printer NAME PORT [default]\n");
    return 2;
  }
  const std::string error = AddTestPrinter(argv[1], argv[2], argc == 4);
  if (error.empty()) return 0;
  fprintf(stderr, "add_printer: %s\n", error.c_str());
  return 1;
}
