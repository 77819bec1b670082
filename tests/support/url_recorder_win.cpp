// Stands in for the browser in every test prefix (scripts/lib/wine-env.sh
// registers it for http, ftp and .htm): it notes how it was started and
// ends. One line per start, "<its own file name>\t<its arguments as given>",
// appended to the file that BW_URL_RECORD names, else to url-recorder.txt
// in the temporary folder.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The arguments: the command line after the program's own name.
  const char* line = GetCommandLineA();
  if (*line == '"') {
    const char* end = strchr(line + 1, '"');
    line = end ? end + 1 : line + strlen(line);
  } else {
    while (*line && *line != ' ' && *line != '\t') ++line;
  }
  while (*line == ' ' || *line == '\t') ++line;
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, sizeof(module));
  const char* name = strrchr(module, '\\');
  name = name ? name + 1 : module;
  std::string log;
  if (const char* named = getenv("BW_URL_RECORD")) {
    log = named;
  } else {
    char folder[MAX_PATH] = {};
    GetTempPathA(sizeof(folder), folder);
    log = std::string(folder) + "url-recorder.txt";
  }
  FILE* out = fopen(log.c_str(), "ab");
  if (!out) return 1;
  fprintf(out, "%s\t%s\r\n", name, line);
  fclose(out);
  return 0;
}
