#!/usr/bin/env bash
# The Windows saver under Wine, on a private Xvfb display: the show and its
# picture, its window, the single-instance guard, its end by a key with the
# session folder gone, and the preview into another program's window.
# Exits 77 (skipped) without a Windows build, Wine or Xvfb.
#
# usage: saver-under-wine.sh WIN_BUILD_DIR QVTOOL
#   WIN_BUILD_DIR holds Demo-win.scr and qvwinehelper.exe (any depth);
#   QVTOOL is this system's qvtool, which renders the frames to compare.
set -u
WIN_BUILD=${1:?usage: saver-under-wine.sh WIN_BUILD_DIR QVTOOL}
QVTOOL=${2:?usage: saver-under-wine.sh WIN_BUILD_DIR QVTOOL}
HERE=$(cd "$(dirname "$0")" && pwd)
SCR=$(find "$WIN_BUILD" -name Demo-win.scr -print -quit 2>/dev/null)
HELPER=$(find "$WIN_BUILD" -name qvwinehelper.exe -print -quit 2>/dev/null)
if [ -z "$SCR" ] || [ -z "$HELPER" ]; then
  echo "skipped: no Demo-win.scr and qvwinehelper.exe under $WIN_BUILD"
  exit 77
fi
for tool in wine wineserver Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done

W=640 H=480
T0=$(date +%s)
TMP=$(mktemp -d "${TMPDIR:-/tmp}/qvwine.XXXXXX")
export WINEPREFIX=$TMP/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
XVFB=
cleanup() {
  wineserver -k 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && wait "$XVFB" 2>/dev/null
  rm -rf "$TMP"
}
trap cleanup EXIT

# A display of our own; the frame buffer is a file we can read.
mkdir "$TMP/fb"
for n in $(seq 70 130); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { DISP=$n; break; }
done
Xvfb ":$DISP" -screen 0 "${W}x${H}x24" -fbdir "$TMP/fb" -nolisten tcp 2>/dev/null &
XVFB=$!
export DISPLAY=":$DISP"
FB=$TMP/fb/Xvfb_screen0
for _ in $(seq 50); do [ -s "$FB" ] && break; sleep 0.1; done

wine wineboot -i >/dev/null 2>&1
wineserver -w
echo "wine prefix ready in $(( $(date +%s) - T0 )) s"
C=$WINEPREFIX/drive_c/qv
mkdir -p "$C"
cp "$SCR" "$C/Demo-win.scr"
cp "$HELPER" "$C/qvwinehelper.exe"
TEMP_DIR=$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -type d \( -name Temp -o -name TEMP \) -print -quit)
SESSION=$TEMP_DIR/Demo-win.scr

failures=0
check() {  # check NAME COMMAND...
  local name=$1; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failures=$((failures + 1)); fi
}
at_least() { python3 -c "import sys; sys.exit(0 if float('$1') >= float('$2') else 1)"; }
saver() { (cd "$C" && exec wine Demo-win.scr "$@" >/dev/null 2>&1); }
wait_gone() {  # wait_gone PID SECONDS
  for _ in $(seq $(($2 * 10))); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}

# The show: full screen, the scene as qvtool renders it at the screen's size.
saver /s &
SHOW=$!
started=no
for _ in $(seq 600); do
  if at_least "$(python3 "$HERE/shots.py" nonblack "$FB")" 0.5; then started=yes; break; fi
  sleep 0.1
done
check "/s shows a picture" test "$started" = yes
sleep 2
cp "$FB" "$TMP/show.xwd"
check "the session folder exists while the show runs" test -d "$SESSION"

window=$(cd "$C" && wine qvwinehelper.exe saverwindow 2>/dev/null | tr -d '\r')
echo "     saver window: $window"
check "the window is top-most over the whole screen" \
  test "$window" = "topmost 0 0 $W $H $W $H"

frames=()
for t in 0 1 2 3 4 5 6 7 8; do
  "$QVTOOL" render "$SCR" --frames 0 --from "$t" --size "${W}x${H}" --stretch \
    --out "$TMP/frame$t.png" >/dev/null 2>&1 && frames+=("$TMP/frame$t.png")
done
score=$(python3 "$HERE/shots.py" match "$TMP/show.xwd" 0 "${frames[@]}" 2>&1)
echo "     share of pixels equal to qvtool's frame: $score"
# About 0.7 for the demo (waves and objects move); the scene centred
# unscaled, or decoded differently, gives almost none.
check "the screen shows the scene qvtool renders" at_least "$score" 0.5

# A second show while one runs ends at once, and the first goes on.
t=$(date +%s%N)
saver /s
status=$?
ms=$(( ($(date +%s%N) - t) / 1000000 ))
echo "     second /s ended in $ms ms with status $status"
check "a second /s ends at once" test "$status" = 0 -a "$ms" -lt 8000
check "the first show still runs" kill -0 "$SHOW"

# A key ends the show; the session folder goes with it.
# Wine now and then lets the first key after another Wine process ran (the
# helper) go by: a few presses, a few seconds apart, and the count is shown.
presses=0
for presses in 1 2 3; do
  python3 "$HERE/shots.py" key "$DISPLAY"
  wait_gone "$SHOW" 5 && break
done
echo "     key presses: $presses"
check "a key ends the show" wait_gone "$SHOW" 10
check "the session folder is gone" test ! -e "$SESSION"

# The same file as a ".EXE": a normal window that keys do not end; its
# close button does.
cp "$C/Demo-win.scr" "$C/Demo-win.exe"
(cd "$C" && exec wine Demo-win.exe >/dev/null 2>&1) &
WINDOWED=$!
window=none
for _ in $(seq 300); do
  window=$(cd "$C" && wine qvwinehelper.exe saverwindow 2>/dev/null | tr -d '\r')
  [ "$window" != none ] && break
  sleep 0.2
done
echo "     .EXE window: $window"
check "a .EXE runs the show in a normal window" test "${window%% *}" = normal
python3 "$HERE/shots.py" key "$DISPLAY"
sleep 3
check "a key does not end a .EXE show" kill -0 "$WINDOWED"
(cd "$C" && wine qvwinehelper.exe close >/dev/null 2>&1)
check "closing the window ends it" wait_gone "$WINDOWED" 20
check "the session folder of the .EXE is gone" test ! -e "$TEMP_DIR/Demo-win.exe"

# The preview: waits for the host's window to be shown, draws once, ends.
(cd "$C" && exec wine qvwinehelper.exe host 160 120 30 1500 > "$TMP/host.out" 2>/dev/null) &
HOST=$!
for _ in $(seq 100); do [ -s "$TMP/host.out" ] && break; sleep 0.1; done
hwnd=$(head -1 "$TMP/host.out" | tr -d '\r')
t=$(date +%s%N)
saver /p "$hwnd"
status=$?
ms=$(( ($(date +%s%N) - t) / 1000000 ))
echo "     /p $hwnd ended in $ms ms with status $status"
check "/p ends normally once the window is shown" test "$status" = 0 -a "$ms" -ge 1000
check "/p leaves no temporary project" test ! -e "$TEMP_DIR/~QVTemp.QVP"
area=$(python3 "$HERE/shots.py" area "$FB" 40 30 160 120)
echo "     preview window: share not black, mean colour: $area"
if at_least "${area%% *}" 0.5; then
  echo "ok   /p draws the background into the window"
else
  # Wine gives a process no surface for another process's window: what is
  # drawn there is dropped. Windows itself shows it.
  echo "note /p drawing into another process's window is not shown by Wine"
fi
kill "$HOST" 2>/dev/null

# Password change: "MPR.DLL" without the entry, or with it: never a hang.
(cd "$C" && timeout 30 wine Demo-win.scr /a 0 >/dev/null 2>&1)
check "/a ends" test $? -ne 124

echo "wine saver tests: $failures failed, $(( $(date +%s) - T0 )) s"
[ "$failures" = 0 ]
