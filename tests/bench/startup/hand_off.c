/* The floor of a second start: the least a program can do to hand its
 * command line to the running instance the way a second start of
 * Brightwarden does. It finds the instance's phantom window, writes the
 * command line into the instance's command file (a temporary file moved
 * over it), broadcasts the control message with the instance key and waits
 * until the instance has taken the file.
 * Usage: bench_hand_off.exe <data folder> <instance key, hex> <command line> */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define CTRL_ACTIVATE 33791

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  if (!FindWindowA("ORVPhantom", "Brightwarden")) return 3;
  char path[MAX_PATH], temporary[MAX_PATH];
  snprintf(path, sizeof(path), "%s\\(ORV)Cmd.kzc", argv[1]);
  snprintf(temporary, sizeof(temporary), "%s_tmp", path);
  HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  DWORD size = (DWORD)strlen(argv[3]) + 1, written = 0;
  if (file == INVALID_HANDLE_VALUE) return 4;
  BOOL ok = WriteFile(file, argv[3], size, &written, NULL) && written == size;
  CloseHandle(file);
  if (!ok || !MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING)) return 4;
  PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("ORVMSG_ORVCONTROL"), CTRL_ACTIVATE,
               (LPARAM)strtoul(argv[2], NULL, 16));
  for (DWORD start = GetTickCount(); GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; Sleep(1))
    if (GetTickCount() - start > 10000) return 5;
  return 0;
}
