#pragma once
// The test data source in the test's own Wine prefix: installed where
// Wine's source manager looks for sources, configured through the text file
// beside it, and read back through the log it writes.
#include <string>
#include <vector>

// Copies sane.ds (BW_TEST_SOURCE_DS) to C:\windows\twain_64 once; false
// when it is missing.
bool InstallSourceDouble();
// Removes a source file from C:\windows\twain_64 ("sane.ds", "gphoto2.ds").
void RemoveSourceFile(const char* name);
// Replaces the configuration and empties the log.
void ConfigureDouble(const std::string& text);
std::vector<std::string> DoubleLog();
// The log's lines that start with prefix, in order.
std::vector<std::string> DoubleLogLines(const std::string& prefix);
// The grey level the double gives page k at (x, y), rows from the top.
inline int DoublePattern(int page, int x, int y) { return (x * 5 + y * 3 + page * 60) & 255; }
