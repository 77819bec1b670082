// An image editor that only records how it was started: its arguments, one
// a line, into the file BW_EDITOR_LOG names (written whole, then renamed,
// so that a reader never sees half of it).
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  char log[MAX_PATH];
  if (!GetEnvironmentVariableA("BW_EDITOR_LOG", log, sizeof(log))) return 1;
  const std::string partial = std::string(log) + ".part";
  FILE* out = fopen(partial.c_str(), "wb");
  if (!out) return 1;
  for (int i = 1; i < argc; ++i) fprintf(out, "%s\n", argv[i]);
  fclose(out);
  return MoveFileExA(partial.c_str(), log, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
