#!/usr/bin/env bash
# Runs one Windows program under wine64: CTest's and the build's emulator for
# the Windows build (CMAKE_CROSSCOMPILING_EMULATOR). Uses $WINEPREFIX when the
# caller made one (scripts/build-windows.sh does, once per run); otherwise
# makes a throw-away prefix for this one program.
set -uo pipefail
# shellcheck source=scripts/wine-env.sh
. "$(dirname "$0")/wine-env.sh"
if [ -z "${WINEPREFIX:-}" ]; then
  trap qv_wine_down EXIT
  qv_wine_up
fi
"$QV_WINE" "$@"
