// Fires a device event as the still-image event monitor would (how Windows'
// own monitor does it is not checked): sti_event_injector <device> <event>
// reads the event key's "LaunchApplications" below the device's class key,
// starts each listed program's registered command line with %1 the device
// and %2 the event's GUID, and waits for each. Exit code: how many started.
#include <windows.h>

#include <string>
#include <vector>

namespace {

const char kClassKey[] = "SYSTEM\\CurrentControlSet\\Control\\Class\\";
const char kRegistered[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\StillImage\\Registered Applications";

std::string Text(const std::string& key, const char* value) {
  char text[2048] = {};
  DWORD size = sizeof text - 1;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), value, RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS)
    return "";
  return text;
}

std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

std::string Substitute(std::string line, const std::string& device, const std::string& guid) {
  for (size_t at; (at = line.find("%1")) != std::string::npos;) line.replace(at, 2, device);
  for (size_t at; (at = line.find("%2")) != std::string::npos;) line.replace(at, 2, guid);
  return line;
}

bool StartAndWait(std::string line) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  WaitForSingleObject(process.hProcess, 60000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return -1;
  const std::string device = argv[1];
  const std::string event = std::string(kClassKey) + device + "\\Events\\" + argv[2];
  const std::string guid = Text(event, "GUID");
  const std::string list = Text(event, "LaunchApplications");
  int started = 0;
  for (size_t begin = 0; begin <= list.size();) {
    size_t end = list.find(',', begin);
    if (end == std::string::npos) end = list.size();
    const std::string name = Trim(list.substr(begin, end - begin));
    const std::string command = name.empty() ? "" : Text(kRegistered, name.c_str());
    if (!command.empty() && StartAndWait(Substitute(command, device, guid))) ++started;
    begin = end + 1;
  }
  return started;
}
