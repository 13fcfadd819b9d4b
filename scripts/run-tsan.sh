#!/usr/bin/env bash
# ThreadSanitizer: object workers, GIF painters and the frame loop's reads
# of what they write. Expects the packages of install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_UI=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQV_SANITIZE=thread -DQV_BENCH=OFF -DQV_WERROR=ON
cmake --build build-tsan -j "$(nproc)" --target test_objects test_engine
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
build-tsan/tests/test_objects
build-tsan/tests/test_engine
