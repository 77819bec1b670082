#!/usr/bin/env bash
# Measures Brightwarden's start-up under Wine as a user waits for it, beside
# two floors timed the same way, the three started in turn (sources and
# details in tests/bench/startup): from the process start until the main
# window shows, every visible window of the process has nothing left to
# paint and a WM_NULL sent to it has come back. The floors: a plain program
# showing one window, and one making and painting the same windows as
# Brightwarden's shown main window (frame, bars, their items, the view).
# Then a second start with -PROFILE handing its command line over, against
# a floor program making the same hand-off, in turn; a -QUIT start to the
# instance's exit; and the program's own trace of its starts
# (BW_START_TRACE): each phase's milliseconds, windows made and paints
# (counts the machine's load does not change). Ratios are medians of each
# round's own ratio. Usage: bench-startup.sh [rounds] (default 9);
# BW_APP_EXE measures another build.
# bench-startup.sh --requests: the requests each phase of one start (not the
# first) makes of the Wine server, counted from the server's log.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$BW_ROOT/scripts/lib/wine-env.sh"
source "$BW_ROOT/scripts/lib/wine-bench.sh"
requests=0
if [ "${1:-}" = --requests ]; then
  requests=1
  shift
fi
runs=${1:-9}

"$BW_ROOT/scripts/setup.sh"
BW_SKIP_SETUP=1 "$BW_ROOT/scripts/build.sh" --wine >&2
EXE=${BW_APP_EXE:-$BW_BUILD_DIR/win/app/Brightwarden.exe}

work=$BW_BUILD_DIR/bench
mkdir -p "$work"
src=$BW_ROOT/tests/bench/startup
cc=x86_64-w64-mingw32-gcc-posix
for floor in plain_window same_windows hand_off; do
  $cc -O2 -static -mwindows -Wall -Wextra -o "$work/bench_$floor.exe" "$src/$floor.c"
done
$cc -O2 -static -Wall -Wextra -o "$work/bench.exe" "$src/bench_startup.c"

bw_wine_env
bw_new_prefix "$work/wine" || bw_die "could not create a Wine prefix"
export WINEPREFIX=$work/wine/prefix HOME=$work/wine/home XDG_DATA_HOME=$work/wine/home/.local/share
trap bw_cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  bw_start_xvfb DISPLAY || bw_die "Xvfb did not start"
  export DISPLAY
fi
prog=$WINEPREFIX/drive_c/bench
mkdir -p "$prog/Init"
cp -f "$EXE" "$prog/Brightwarden.exe"
record=$(/usr/bin/python3 - <<'PY'
record = bytearray(1326)
for offset, text in ((20, b'C:\\bench'), (280, b'C:\\bench\\data')):
    record[offset:offset + len(text)] = text
record[16] = 1
print(record.hex())
PY
)
"$BW_WINE" reg add 'HKLM\Software\Orvalund' /v Brightwarden /t REG_BINARY /d "$record" /f >/dev/null 2>&1
"$BW_WINE" "$work/bench_hand_off.exe" || true   # warms the prefix (without arguments it just ends)
if ((requests)); then
  # A start and its quit first, so that the counted one is not the first
  # run; then a server of its own that logs every request.
  "$BW_WINE" 'C:\bench\Brightwarden.exe' & first=$!
  for _ in $(seq 1 400); do [ -f "$prog/data/(ORV)App.kzc" ] && break; sleep 0.05; done
  sleep 1
  "$BW_WINE" 'C:\bench\Brightwarden.exe' -QUIT
  wait "$first" || true
  "$BW_WINESERVER" -w
  log=$work/server.log
  rm -f "$prog/trace.txt"
  WINEDEBUG=+server BW_START_TRACE_ATOMS=1 BW_START_TRACE='C:\bench\trace.txt' \
    "$BW_WINE" 'C:\bench\Brightwarden.exe' 2>"$log" & app=$!
  for _ in $(seq 1 600); do [ -f "$prog/trace.txt" ] && break; sleep 0.05; done
  "$BW_WINE" 'C:\bench\Brightwarden.exe' -QUIT 2>/dev/null
  wait "$app" || true
  # Request lines ("0024: name( ... )", not the replies) of the thread that
  # set the marks (the process's first: its loading counts too); each mark
  # ends the phase it names.
  /usr/bin/python3 - "$log" <<'PY'
import re, sys
lines = []
for line in open(sys.argv[1], errors='replace'):
    m = re.match(r'^([0-9a-f]{4}): (\w+)\(', line)
    if m and not re.search(r'\) = ', line):
        lines.append((m.group(1), m.group(2), re.search(r'BWMARK ([\w-]+)', line)))
thread = next((t for t, name, mark in lines if mark and name == 'add_atom'), None)
n, counts = 0, []
for t, name, mark in lines:
    if t != thread:
        continue
    if mark and name == 'add_atom':
        counts.append((mark.group(1), n))
        n = 0
    else:
        n += 1
print('%-24s %8s' % ('phase', 'requests'))
for name, c in counts:
    print('%-24s %8d' % (name, c))
print('%-24s %8d' % ('total', sum(c for _, c in counts)))
PY
  rm -f "$log"
  exit 0
fi
win() { printf 'Z:%s' "${1//\//\\}"; }
key=$(/usr/bin/python3 -c 'import zlib; print("%08X" % zlib.crc32(b"Brightwarden"))')
echo "load average before: $(bw_load_average)"
"$BW_WINE" "$work/bench.exe" 'C:\bench\Brightwarden.exe' "$(win "$work/bench_plain_window.exe")" \
  "$(win "$work/bench_same_windows.exe")" "$(win "$work/bench_hand_off.exe")" "$runs" \
  'C:\bench\trace.txt' 'C:\bench\layout.txt' 'C:\bench\data' "$key"
echo "load average after:  $(bw_load_average)"
