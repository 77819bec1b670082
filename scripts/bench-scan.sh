#!/usr/bin/env bash
# The scanning sanity figure under Wine: five pages of A4 at 600 dpi in
# colour (about 104 MB each) from the test data source through the
# program's scan, each page's cost in the client (less the source's own
# work) against a plain memcpy of its bytes timed right after the page, and
# the history's memory against the undo limit plus two pages. Usage:
# bench-scan.sh
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$BW_ROOT/scripts/lib/wine-env.sh"
source "$BW_ROOT/scripts/lib/wine-bench.sh"
ds=$BW_BUILD_DIR/win/tests/app/scanning/sane.ds
bw_run_wine_bench bench_scan_win tests/app/scanning/bench_scan_win.exe "Z:${ds//\//\\}"
