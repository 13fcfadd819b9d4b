#!/usr/bin/env bash
# Builds the Windows saver and tools into build-win/ with mingw-w64, from a
# clean clone on Debian 12: installs the cross tools, builds (or reuses) the
# cross-built libraries (scripts/win-libs.sh), then StandAloneScr.exe,
# qvtool.exe and the demo saver build-win/demo/Demo-win.scr.
#   --test   also runs the unit tests under wine64
set -euo pipefail
cd "$(dirname "$0")/.."
run_tests=0
[ "${1:-}" = --test ] && run_tests=1
jobs=$(nproc)

bash scripts/install-deps-windows.sh
prefix=$(bash scripts/win-libs.sh | tail -1)

cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DQV_WIN_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DQV_BENCH=OFF
cmake --build build-win -j "$jobs"

# The demo is painted and packed by the Windows programs themselves, and the
# tests run, in one Wine prefix made for this run.
. scripts/wine-env.sh
trap qv_wine_down EXIT
qv_wine_up
cmake --build build-win -j "$jobs" --target demo
# A display for the tests that open windows (SDL's own tests use its dummy
# driver).
if [ "$run_tests" = 1 ]; then
  (cd build-win && xvfb-run -a ctest --output-on-failure -j "$jobs")
fi
