// Stands in for Brightwarden.exe where Vigilbox starts it: appends its whole
// command line as one line to the file BW_STANDIN_LOG names.
#include <windows.h>

#include <cstdio>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char log[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("BW_STANDIN_LOG", log, sizeof log);
  if (length == 0 || length >= sizeof log) return 1;
  FILE* out = fopen(log, "ab");
  if (!out) return 1;
  fprintf(out, "%s\n", GetCommandLineA());
  fclose(out);
  return 0;
}
