#!/usr/bin/env bash
# Measures the user interface under Wine beside the system's own controls:
# repainting image buttons against a toolbar, a 25-entry popup at its first
# and second opening against TrackPopupMenuEx (with the floor of the bare
# window traffic beside it), and making 100 images with their disabled looks.
# Usage: bench-ui.sh [rounds] (default 5), or bench-ui.sh --requests: the
# requests each popup opening and the 100 images make of the Wine server,
# counted from the server's log (a figure the machine's load does not change).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$BW_ROOT/scripts/lib/wine-env.sh"
source "$BW_ROOT/scripts/lib/wine-bench.sh"
if [ "${1:-}" != --requests ]; then
  bw_run_wine_bench bench_ui_win tests/framework/ui/bench_ui_win.exe "${1:-5}"
  exit
fi
log=$(mktemp)
(BW_BENCH_WINEDEBUG=+server BW_BENCH_REQUESTS=1 \
   bw_run_wine_bench bench_ui_win tests/framework/ui/bench_ui_win.exe) 2>"$log"
# Request lines ("0024: name( ... )", not the replies "... ) = ...") of the
# thread that set each mark, between it and the next "BWMARK end".
/usr/bin/python3 - "$log" <<'PY'
import re, sys
kind = thread = None
counts = {}
for line in open(sys.argv[1], errors='replace'):
    m = re.match(r'^([0-9a-f]{4}): (\w+)\(', line)
    if not m or re.search(r'\) = ', line):
        continue
    mark = re.search(r'BWMARK ([\w ]+)', line)
    if mark:
        kind = None if mark.group(1) == 'end' else mark.group(1)
        thread = m.group(1)
        if kind:
            counts[kind] = 0
    elif kind and m.group(1) == thread:
        counts[kind] += 1
for name, n in counts.items():
    print('%-14s %5d server requests' % (name, n))
PY
rm -f "$log"
