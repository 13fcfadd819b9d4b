#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything from scratch and runs
# the whole test suite: the normal build, then the same tests under
# AddressSanitizer + UndefinedBehaviorSanitizer, ThreadSanitizer, and last the
# Windows build's tests under Wine. Its Linux builds fail on any compiler
# warning (QV_WERROR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR=ON
cmake --build build-test -j "$jobs"
(cd build-test && xvfb-run -a ctest --output-on-failure -j "$jobs")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_BENCH=OFF -DQV_WERROR=ON \
  -DQV_SANITIZE=address,undefined
cmake --build build-asan -j "$jobs"
(cd build-asan && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ASAN_OPTIONS=detect_leaks=1 xvfb-run -a ctest --output-on-failure -j "$jobs")

bash scripts/run-tsan.sh

# The Windows build (cross-compiled; its libraries come from a cache outside
# the clone once built) and its unit tests under wine64.
start=$SECONDS
bash scripts/build-windows.sh --test
# The Windows saver itself under Wine and Xvfb, now that build-win/ holds it.
(cd build-test && ctest --output-on-failure -L wine)
echo "Windows build and tests: $((SECONDS - start)) s"
