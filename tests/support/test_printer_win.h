#pragma once
// A PostScript printer for a Wine prefix without CUPS: the project's own
// page description (A4 and Letter, 300 dpi, an 18-point border) for Wine's
// PostScript driver, and a printer whose port is a file. Tests and
// scripts/run.sh put one in place before the program starts.
#include <string>

// Adds the driver once and the printer `name` writing to `port` (a Unix
// path; a folder that is missing makes every job fail at its end), or
// points an existing printer of that name at the port. Makes it the
// default when asked. "" on success, else what failed.
std::string AddTestPrinter(const std::string& name, const std::string& port, bool makeDefault);
