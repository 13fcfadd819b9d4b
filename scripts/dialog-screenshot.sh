#!/usr/bin/env bash
# Makes docs/dialog.png: the configuration dialog of the demo saver with its
# preview running, drawn on a virtual X display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-shot}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} -DQV_BENCH=OFF >/dev/null
ninja -C "$build" demo dialog_shot
xvfb-run -a -s "-screen 0 1024x768x24" "$build/dialog_shot" "$build/demo/Demo.scr" "$root/docs/dialog.png"
echo "docs/dialog.png written"
