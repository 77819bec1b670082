#!/usr/bin/env bash
# Measures the line tool's moves per second under Wine against a GDI floor
# (BitBlt of the last line's rectangle from a copy, LineTo into a DIB
# section, StretchDIBits of the changed rectangle): 6000 x 4000 and
# 600 x 400 24-bit images, 10 and 2000 pixel lines. Usage:
# bench-drawing.sh [rounds] (default 9).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$BW_ROOT/scripts/lib/wine-env.sh"
source "$BW_ROOT/scripts/lib/wine-bench.sh"
bw_run_wine_bench bench_drawing_win tests/app/view/bench_drawing_win.exe "${1:-9}"
