#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the player and the tools, packs
# the demo scene and shows it: with a display, the demo saver plays in a
# window; without one, the demo is rendered to an animated GIF.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"
cmake --build build --target demo
echo
echo "The demo saver holds:"
./build/qvtool inspect build/demo/Demo.qvp
