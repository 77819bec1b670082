#!/usr/bin/env bash
# Builds Brightwarden and starts it under Wine, as an installed program: it
# installs what is missing, builds the Windows tree, keeps a Wine prefix of
# its own that persists between runs (so settings persist), puts the program
# folder with its "Init" folder and the install record in place, and starts
# Brightwarden.exe. Every argument goes to Brightwarden.exe unchanged (this
# script has no options of its own), for example -QUIT or -SCRIPT demo.bws;
# only a relative file named after -SCRIPT is given as its full path, since
# the program runs in the user's home folder (where its file dialogs first
# open), not in the caller's working folder. What Wine and the sound library
# print (warnings, not the program's words) goes to $BW_RUN_HOME/wine.log,
# begun anew when no instance runs.
# The prefix gets one printer, "Brightwarden PostScript", the default, whose
# jobs go to $BW_RUN_HOME/prints/print.ps (each job replaces the last; render
# it with: gs -sDEVICE=png16m -r300 -o page.png print.ps). Vigilbox, the
# scanner-button monitor, is installed beside the program and registered.
#
# BW_TEST_SCANNER=1 installs the tests' data source as a scanner in the
# prefix (File > Scan then shows its pattern); any other run removes it.
#
# Without a $DISPLAY and without arguments it shows what the program does:
# on a virtual screen of its own with a test pattern on it, it starts
# Brightwarden, gives the profile "Screen" a PNG destination in
# $BW_RUN_HOME/captures, runs it through a second start with
# "-EXECUTE Screen", waits for the capture, prints its path and size, and
# ends the program with -QUIT (state saved). Exit code 0 only when the file
# is an image that ImageMagick's identify reads.
#
# With arguments or a $DISPLAY the script waits until the program has ended,
# and when it restarted itself, until the new instance has ended too.
# Without a $DISPLAY the program runs on a virtual screen of this script's
# own, which stays until no Brightwarden of the prefix runs any more; a later
# run.sh without a $DISPLAY (for example "run.sh -QUIT" from another shell)
# uses that same screen.
# Ctrl-C asks the program to quit, saving its state; a second Ctrl-C ends it
# at once.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$BW_ROOT/scripts/lib/wine-env.sh"

BW_RUN_HOME=${BW_RUN_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/brightwarden}
PREFIX=$BW_RUN_HOME/wineprefix
PROGRAM_DIR_WIN='C:\Program Files\Orvalund\Brightwarden'
PROGRAM_DIR=$PREFIX/drive_c/Program\ Files/Orvalund/Brightwarden
PROGRAM=$PROGRAM_DIR/Brightwarden.exe
DISPLAY_FILE=$BW_RUN_HOME/display
WINE_LOG=$BW_RUN_HOME/wine.log

"$BW_ROOT/scripts/build.sh" --wine >&2
EXE=$BW_BUILD_DIR/win/app/Brightwarden.exe
[ -f "$EXE" ] || bw_die "Brightwarden.exe was not built"

bw_wine_env
export WINEPREFIX=$PREFIX
mkdir -p "$BW_RUN_HOME"
own_display=0
cleanup() {
  if ((own_display)); then
    # Wine's processes end before their screen does (else each prints
    # "X connection ... broken").
    "$BW_WINESERVER" -k >/dev/null 2>&1 || true
    rm -f "$DISPLAY_FILE"
  fi
  bw_cleanup
}
trap cleanup EXIT

# The processes of Brightwarden.exe in this prefix, one id a line.
program_pids() {
  local p
  for p in /proc/[0-9]*; do
    grep -qzx "WINEPREFIX=$PREFIX" "$p/environ" 2>/dev/null || continue
    tr '\0' ' ' <"$p/cmdline" 2>/dev/null | grep -qi 'Brightwarden\.exe' && echo "${p#/proc/}"
  done
  return 0
}

# One run.sh at a time sets the prefix, the program and the screen up. Every
# Wine command inside the locked section runs without the lock's descriptor:
# the wineserver and services it may start live as long as the prefix, and
# holding the lock they would make every later run.sh (a -QUIT from another
# shell) wait for ever.
exec 7>"$BW_RUN_HOME/.run.lock"
flock 7

if [ ! -f "$PREFIX/.bw-installed" ]; then
  bw_log "creating the Wine prefix $PREFIX"
  bw_copy_prefix "$PREFIX" "$BW_RUN_HOME/home" 7>&- || bw_die "could not create a Wine prefix"
  touch "$PREFIX/.bw-installed"
fi
# A prefix made before its template had Marlett gets it too (caption buttons).
[ -f "$PREFIX/drive_c/windows/Fonts/marlett.ttf" ] ||
  cp /usr/share/wine/fonts/marlett.ttf "$PREFIX/drive_c/windows/Fonts/" 2>/dev/null || true

# A machine without a printer still prints: once, a PostScript printer of
# Wine's own driver writing to a file.
if [ ! -f "$PREFIX/.bw-printer" ]; then
  mkdir -p "$BW_RUN_HOME/prints"
  "$BW_WINE" "$BW_BUILD_DIR/win/tests/support/add_printer.exe" "Brightwarden PostScript" \
    "$BW_RUN_HOME/prints/print.ps" default </dev/null >/dev/null 2>&1 7>&- &&
    touch "$PREFIX/.bw-printer" || bw_log "could not add the PostScript printer"
  # That started a desktop without the program's screen, which stays for a few
  # seconds: a program started meanwhile would take its size (1024 x 768).
  # Unless the program runs already (its session has its screen), run.sh waits
  # for that session to end.
  [ -n "$(program_pids)" ] || "$BW_WINESERVER" -w 7>&-
fi

# The installer's part: the program folder with the executable and the
# first-run files, and the install record in the machine registry. A running
# instance keeps its own copy: the new one is moved in under the name, never
# written over the file it runs from.
mkdir -p "$PROGRAM_DIR/Init"
if ! cmp -s "$EXE" "$PROGRAM"; then
  cp "$EXE" "$PROGRAM.new"
  mv -f "$PROGRAM.new" "$PROGRAM"
fi
# Vigilbox, the scanner-button monitor, goes beside it and is run once for
# each new copy: it registers itself with the still-image service as the
# program "Brightwarden" (HKLM ...\StillImage\Registered Applications).
# Wine has no scanner events, so nothing here ever starts it for a button.
VIGILBOX=$PROGRAM_DIR/Vigilbox.exe
BUILT_VIGILBOX=$BW_BUILD_DIR/win/monitor/Vigilbox.exe
if ! cmp -s "$BUILT_VIGILBOX" "$VIGILBOX" || [ ! -f "$PREFIX/.bw-vigilbox" ]; then
  cp "$BUILT_VIGILBOX" "$VIGILBOX.new"
  mv -f "$VIGILBOX.new" "$VIGILBOX"
  # It ends with 0 whether or not the service took it: the registry says.
  "$BW_WINE" "$VIGILBOX" </dev/null >/dev/null 2>&1 7>&- || true
  if "$BW_WINE" reg query \
      'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\StillImage\Registered Applications' \
      /v Brightwarden </dev/null >/dev/null 2>&1 7>&-; then
    touch "$PREFIX/.bw-vigilbox"
  else
    rm -f "$PREFIX/.bw-vigilbox"
    bw_log "Vigilbox could not register with the still-image service (the next run tries again)"
  fi
  # As after adding the printer: its session ends before the program starts.
  [ -n "$(program_pids)" ] || "$BW_WINESERVER" -w 7>&-
fi
# BW_TEST_SCANNER=1: the tests' data source as an installed scanner ("Fake
# Scanner A" and "B", listed before Wine's camera source), so that File > Scan
# has pages to deliver; without it the prefix has Wine's camera source only.
TWAIN_DIR=$PREFIX/drive_c/windows/twain_64
rm -f "$TWAIN_DIR/sane.log"
if [ "${BW_TEST_SCANNER:-}" = 1 ]; then
  source_ds=$BW_BUILD_DIR/win/tests/app/scanning/sane.ds
  [ -f "$source_ds" ] || bw_die "the test data source was not built"
  if ! cmp -s "$source_ds" "$TWAIN_DIR/sane.ds"; then
    mkdir -p "$TWAIN_DIR"
    cp "$source_ds" "$TWAIN_DIR/sane.ds.new"
    mv -f "$TWAIN_DIR/sane.ds.new" "$TWAIN_DIR/sane.ds"
  fi
else
  rm -f "$TWAIN_DIR/sane.ds"
fi
record=$(/usr/bin/python3 - "$PROGRAM_DIR_WIN" "${BW_UPDATE_URL:-}" "${BW_DOWNLOAD_URL:-}" <<'PY'
import sys
record = bytearray(1326)
# The program folder, the update check's version file and download page.
for offset, text in zip((20, 800, 1060), sys.argv[1:4]):
    field = text.encode('latin-1')[:259]
    record[offset:offset + len(field)] = field
print(record.hex())
PY
)
"$BW_WINE" reg add 'HKLM\Software\Orvalund' /v Brightwarden /t REG_BINARY /d "$record" /f \
  >/dev/null 2>&1 7>&- || bw_die "could not write the install record"

# Whether the arguments $@ ask the running instance to quit.
asks_quit() {
  local a
  for a in "$@"; do [ "${a^^}" = -QUIT ] && return 0; done
  return 1
}

# The program's settings folder in the prefix (the pattern while there is none).
settings_folder() {
  local folder
  for folder in "$PREFIX"/drive_c/users/*/AppData/Roaming/Orvalund/Brightwarden; do
    echo "$folder"
    return 0
  done
}

# A box of the program waits for an answer, and on a virtual screen nobody
# gives one. Logs that $1 did not happen, that the box is probably one of
# $2, and what to do ($3), with a picture of the screen when it is virtual.
tell_box() {
  local shot=
  if ((virtual_screen)); then
    shot=$BW_RUN_HOME/screen.png
    /usr/bin/import -display "$DISPLAY" -window root "$shot" >/dev/null 2>&1 || shot=
  fi
  bw_log "$1: it is probably showing a box on display $DISPLAY and waits for an answer," \
         "$2. Its settings folder: $(settings_folder)." \
         "${shot:+The screen as it is now: $shot. }$3"
}

# After a -QUIT: the instance saves and ends within moments, unless it first
# asks whether to discard an unsaved image or says that its settings could
# not be saved, and a screen nobody looks at never answers. Says so (and how
# to go on, $2) when one of the processes $1 still runs after 5 s; false then.
tell_if_still_running() {
  local i p left
  for ((i = 0; i < 50; i++)); do
    left=
    for p in $1; do kill -0 "$p" 2>/dev/null && left+=" $p"; done
    [ -z "$left" ] && return 0
    sleep 0.1
  done
  local box="asking whether to discard an unsaved image, or saying that a settings file could"
  box+=" not be saved (read-only, held open by another program, or a full disk)"
  local how="end it without saving: WINEPREFIX=$PREFIX $BW_WINESERVER -k"
  if ((virtual_screen)); then how="To $how"; else how="Answer it there, or $how"; fi
  tell_box "Brightwarden has not ended 5 seconds after -QUIT" "$box" "${2:-$how}"
  return 1
}

# Waits up to $2 seconds for the process $1 to end; false when it still runs.
wait_end() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# A Unix path as the program reads it (Wine's drive Z: is the Unix root).
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

# Runs the command (Wine with the program and its arguments) in the user's
# home folder, in a session of its own, its output added to the Wine log.
start_program() {
  cd "$HOME" && exec setsid "$@" >>"$WINE_LOG" 2>&1
}

# Waits up to $2 seconds for the command $1 to succeed while the process $3
# lives; false when it did not.
wait_for() {
  local condition=$1 seconds=$2 pid=$3 i
  for ((i = 0; i < seconds * 10; i++)); do
    eval "$condition" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The first PNG in the folder $1 whose name is not a line of $2; false
# when there is none.
new_capture() {
  local f
  for f in "$1"/*.png; do
    [ -f "$f" ] || continue
    grep -qxF -- "${f##*/}" <<<"$2" || { echo "$f"; return 0; }
  done
  return 1
}

# The capture road of a machine without a display: a virtual screen with a
# test pattern, Brightwarden started, the "Screen" profile run by a second
# start, the file checked, the program ended with -QUIT.
capture_demo() {
  [ -z "$(program_pids)" ] ||
    bw_die "Brightwarden already runs in $PREFIX; end it first: bash scripts/run.sh -QUIT"
  local work log data captures before file pid status info box ended=1
  work=$(mktemp -d "${TMPDIR:-/tmp}/bw-run.XXXXXX")
  bw_start_xvfb DISPLAY || bw_die "Xvfb did not start"
  own_display=1
  export DISPLAY
  # Something worth capturing: a gradient with shapes as the screen's background.
  /usr/bin/convert -size 1920x1080 gradient:'#1d3557-#f1c453' \
    -fill '#e63946' -draw 'circle 480,540 480,300' \
    -fill '#a8dadc' -draw 'rectangle 900,300 1500,780' "$work/pattern.png" ||
    bw_die "ImageMagick could not draw the test pattern"
  # (display answers 1 even when the background is set.)
  /usr/bin/display -window root "$work/pattern.png" >/dev/null 2>&1 || true
  cp "$work/pattern.png" "$BW_RUN_HOME/pattern.png"

  # The instance says when it has taken its own command line: it then runs
  # its loop and takes second starts.
  log=$work/commands.log
  : >"$log"
  bw_log "starting Brightwarden.exe on the virtual display $DISPLAY"
  : >"$WINE_LOG"
  BW_COMMAND_LOG=$(windows_path "$log") start_program "$BW_WINE" "$PROGRAM" </dev/null &
  pid=$!
  # It starts within moments; a box about its settings keeps it from going
  # on until somebody answers, which here nobody does.
  if ! wait_for '[ -s "$log" ]' 10 "$pid"; then
    kill -0 "$pid" 2>/dev/null || bw_die "Brightwarden did not start (see $WINE_LOG)"
    box="saying that a settings file could not be read (a damaged one is set aside as"
    box+=" \"<name>.damaged\" and the next start does without it)"
    tell_box "Brightwarden has not started within 10 seconds" "$box" \
      "This script ends it after 60 seconds; Ctrl-C ends it now."
    wait_for '[ -s "$log" ]' 50 "$pid" ||
      bw_die "Brightwarden did not start within 60 seconds and has been ended" \
             "(see $work and the note above)"
  fi

  data=$(settings_folder)
  captures=$BW_RUN_HOME/captures
  mkdir -p "$captures"
  # The program's running number names each capture, so that no run (nor a
  # later run of the profile from a script or a hotkey) writes over an
  # earlier one; the new file is the one that was not there before.
  before=$(cd "$captures" && ls -1 -- *.png 2>/dev/null || true)
  /usr/bin/python3 "$BW_ROOT/scripts/lib/profile_destination.py" "$data" Screen \
    "$(windows_path "$captures")" 'screen_%N3' || bw_die "the profile \"Screen\" could not be set up"

  bw_log "running the profile \"Screen\": Brightwarden.exe -EXECUTE Screen"
  "$BW_WINE" "$PROGRAM" -EXECUTE Screen </dev/null >/dev/null 2>&1 ||
    bw_die "the second start did not hand its command line over"
  # Whole once identify reads it (the program writes a temporary name first).
  wait_for 'file=$(new_capture "$captures" "$before") &&
            /usr/bin/identify "$file" >/dev/null 2>&1' 60 "$pid" ||
    bw_die "no capture arrived in $captures"

  bw_log "ending Brightwarden: Brightwarden.exe -QUIT"
  "$BW_WINE" "$PROGRAM" -QUIT </dev/null >/dev/null 2>&1 || true
  if ! tell_if_still_running "$pid" \
      "This script ends it after 15 seconds; Ctrl-C ends it now." &&
     ! wait_end "$pid" 10; then
    ended=0
    "$BW_WINESERVER" -k >/dev/null 2>&1 || true
  fi
  set +e
  wait "$pid"
  status=$?
  set -e
  if ((!ended)); then
    bw_log "Brightwarden did not end after -QUIT and has been ended"
    status=1
  elif ((status != 0)); then
    bw_log "Brightwarden ended with $status"
  fi
  info=$(/usr/bin/identify -format '%w x %h pixels, %m' "$file" 2>/dev/null) ||
    bw_die "$file is not a valid image"
  echo "$file"
  echo "$info, $(stat -c %s "$file") bytes"
  rm -rf "$work"
  return "$status"
}

# Whether the program's screen is one nobody looks at.
virtual_screen=0
[ -n "${DISPLAY:-}" ] || virtual_screen=1

if [ -z "${DISPLAY:-}" ] && [ $# -eq 0 ]; then
  exec 7>&-
  capture_demo
  exit
fi

if [ -z "${DISPLAY:-}" ]; then
  shared=$(cat "$DISPLAY_FILE" 2>/dev/null || true)
  if [ -n "$shared" ] && xdpyinfo -display "$shared" >/dev/null 2>&1; then
    DISPLAY=$shared
  else
    bw_start_xvfb DISPLAY || bw_die "Xvfb did not start"
    own_display=1
    echo "$DISPLAY" >"$DISPLAY_FILE"
  fi
  export DISPLAY
fi
exec 7>&-

interrupted=0
on_interrupt() {
  if ((interrupted)); then
    bw_log "ending every process of the Wine prefix"
    "$BW_WINESERVER" -k >/dev/null 2>&1 || true
    return
  fi
  interrupted=1
  bw_log "asking Brightwarden to quit and save (Ctrl-C again ends it at once)"
  "$BW_WINE" "$PROGRAM" -QUIT >/dev/null 2>&1 || true
  tell_if_still_running "$(program_pids)" &
}
trap on_interrupt INT TERM

screen="display $DISPLAY"
((own_display)) && screen="the virtual display $DISPLAY (nothing shows on this screen)"
# A script named by a relative path is found where the caller is.
arguments=()
after_script=0
for a in "$@"; do
  if ((after_script)) && [ "${a:0:1}" != / ] && [ -f "$a" ]; then a=$(windows_path "$PWD/$a"); fi
  after_script=0
  [ "${a^^}" = -SCRIPT ] && after_script=1
  arguments+=("$a")
done
bw_log "starting Brightwarden.exe${*:+ $*} on $screen"
# Its own session: Ctrl-C reaches this script, which asks it to quit.
running_before=$(program_pids)
[ -n "$running_before" ] || : >"$WINE_LOG"
start_program -w "$BW_WINE" "$PROGRAM" "${arguments[@]}" &
pid=$!
( sleep 2
  kill -0 "$pid" 2>/dev/null &&
    bw_log "Brightwarden is running. To end it and save its state: bash scripts/run.sh -QUIT" \
           "from another shell, or Ctrl-C here." ) &
notice=$!
set +e
while kill -0 "$pid" 2>/dev/null; do wait "$pid"; done
wait "$pid"  # the exit status, also when a Ctrl-C interrupted the wait above
status=$?
set -e
kill "$notice" 2>/dev/null || true
case $status in
  0) bw_log "Brightwarden.exe${*:+ $*} ended" ;;
  4) bw_log "Brightwarden.exe${*:+ $*} ended with 4: the running instance did not take its command line" ;;
  5) bw_log "Brightwarden.exe${*:+ $*} ended with 5: its command line is too long" ;;
  *) bw_log "Brightwarden.exe${*:+ $*} ended with $status" ;;
esac
if [ -n "$running_before" ] && asks_quit "$@"; then
  tell_if_still_running "$running_before" || true
fi

# Whether an instance runs that did not run before this start.
restarted() {
  local p
  for p in $(program_pids); do
    grep -qx "$p" <<<"$running_before" || return 0
  done
  return 1
}
# A restart started a new instance: this script waits for it as for the
# first one (on its own screen, which stays while it runs).
waited=0
while restarted; do
  # A second start from another shell comes and goes; an instance stays.
  ((waited++ == 2)) && bw_log "Brightwarden restarted and keeps running on $DISPLAY;" \
                              "end it with: bash scripts/run.sh -QUIT"
  sleep 1
done
((own_display)) && { "$BW_WINESERVER" -w >/dev/null 2>&1 || true; }
exit $status
