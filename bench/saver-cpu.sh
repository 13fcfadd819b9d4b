#!/usr/bin/env bash
# The whole show's cost as a user feels it: the demo saver full screen under
# Xvfb at 1920x1080 and 3840x2160 for a fixed time. Prints frames/s, the
# saver's CPU and the X server's CPU (% of one core, over the timed window
# after a warm-up), the saver's peak resident memory, and the start-up: the
# milliseconds from launching the saver to its first frame on screen.
#
#   bench/saver-cpu.sh [BUILD_DIR] [SECONDS]     (defaults: build, 20)
#
# The saver runs with default settings (stretched to the screen), a fresh
# home and the dummy audio driver. The machine's other load shows in the
# figures: run it on a quiet machine and compare runs, not single numbers.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
secs=${2:-20}
warm=3

cmake --build "$build" --target demo_saver >/dev/null
scr=$build/demo/Demo.scr
[ -x "$scr" ] || { echo "saver-cpu: $scr is missing (configure with the player built)" >&2; exit 1; }

tmp=$(mktemp -d)
xpid=""
spid=""
cleanup() {
  [ -n "$spid" ] && kill "$spid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now() { date +%s.%N; }

printf '%-10s %9s %12s %12s %14s %9s\n' size frames/s "saver %core" "X %core" "saver peak MB" "start ms"
# A saver that cannot reach its fresh server (seen now and then on a busy
# machine) is started again with a new server, up to three times a size.
sizes=(1920x1080 3840x2160)
i=0
tries=0
while [ "$i" -lt "${#sizes[@]}" ]; do
  size=${sizes[$i]}
  # A display no other server holds: servers of other users may not show
  # in /tmp, so a server that does not stay up lost the number to one.
  d=""
  for n in $(seq $((200 + $$ % 300)) $((230 + $$ % 300))); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
    xpid=$!
    sleep 2  # the socket comes before the server takes clients
    if kill -0 "$xpid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      d=$n
      break
    fi
    kill "$xpid" 2>/dev/null || true
    xpid=""
  done
  [ -n "$d" ] || { echo "saver-cpu: Xvfb did not start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
  mkdir -p "$tmp/home" "$tmp/run"
  chmod 700 "$tmp/run"
  launch=$(now)
  DISPLAY=":$d" HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_RUNTIME_DIR="$tmp/run" \
    SDL_AUDIODRIVER=dummy QV_FRAME_REPORT=1 "$scr" /s 2>"$tmp/saver.err" &
  spid=$!
  sleep "$warm"
  if ! kill -0 "$spid" 2>/dev/null; then
    tries=$((tries + 1))
    if [ "$tries" -lt 3 ]; then
      echo "saver-cpu: the saver ended early at $size ($(head -n1 "$tmp/saver.err")); again" >&2
      spid=""
      kill "$xpid"; wait "$xpid" 2>/dev/null || true
      xpid=""
      continue
    fi
    echo "saver-cpu: the saver ended early at $size:" >&2
    cat "$tmp/saver.err" >&2
    exit 1
  fi
  s0=$(cpu_ticks "$spid"); x0=$(cpu_ticks "$xpid"); t0=$(now)
  sleep "$secs"
  s1=$(cpu_ticks "$spid"); x1=$(cpu_ticks "$xpid"); t1=$(now)
  peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$spid/status")
  kill -TERM "$spid"
  wait "$spid" || true
  spid=""
  kill "$xpid"; wait "$xpid" 2>/dev/null || true
  xpid=""
  read -r frames ms first < <(awk '/^frames / { print $2, $4, $6 }' "$tmp/saver.err")
  awk -v size="$size" -v f="${frames:-0}" -v ms="${ms:-0}" -v s0="$s0" -v s1="$s1" -v x0="$x0" \
      -v x1="$x1" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v kb="$peak_kb" -v launch="$launch" \
      -v first="${first:-0}" 'BEGIN {
    wall = t1 - t0
    printf "%-10s %9.1f %12.1f %12.1f %14.1f %9.0f\n", size, (ms > 0 ? f * 1000 / ms : 0),
           100 * (s1 - s0) / hz / wall, 100 * (x1 - x0) / hz / wall, kb / 1024,
           (first > 0 ? (first - launch) * 1000 : -1) }'
  i=$((i + 1))
  tries=0
done
