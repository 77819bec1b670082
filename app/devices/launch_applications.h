#pragma once
// A still-image event's "LaunchApplications" value is a comma list of the
// programs the event monitor starts for it, and other programs' entries in
// it belong to them. Items compare trimmed of blanks, ignoring case.
#include <string>

// The list with the name added at its end, unless an item equals it (an
// empty list becomes the name alone).
std::string BindLaunchApplication(const std::string& list, const std::string& name);
// The list without each item that equals the name, each taken with one
// comma beside it, so that binding and unbinding again never grow the list.
std::string UnbindLaunchApplication(const std::string& list, const std::string& name);
