#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the player and the tools, packs
# the demo saver (build/demo/Demo.scr and Demo.exe) and shows it: with a
# display, Demo.exe plays in a window; without one, the demo is rendered to
# an animated GIF.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"
cmake --build build --target demo_saver
echo
./build/qvtool inspect build/demo/Demo.scr > build/demo/Demo.json
echo "The demo saver: build/demo/Demo.scr (saver rules) and build/demo/Demo.exe (in a window)."
echo "What it holds: build/demo/Demo.json"
if [ -n "${DISPLAY:-}" ]; then
  echo "A display is present: playing build/demo/Demo.exe in a window (close it to end)."
  ./build/demo/Demo.exe
else
  ./build/qvtool render build/demo/Demo.scr --frames 150 --dt 32 --seed 7 \
    --clock 3 --time 10:08:30 --out build/demo/demo.gif
  echo "No display: rendered 150 frames of the demo (rippling lake, reflection, objects, snow,"
  echo "clock) to build/demo/demo.gif."
fi
