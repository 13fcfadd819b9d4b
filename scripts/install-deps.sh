#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the demo need.
# Nothing else is assumed: scripts/check-fresh.sh runs the README's commands
# on a bare Debian 12 root to prove it.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# clang: the ThreadSanitizer job and the fuzzers are built with it.
# libclang-rt-14-dev: clang's sanitizer and libFuzzer runtimes; only a
#   recommendation of clang, so --no-install-recommends leaves it out.
# libpixman-1-dev: the benchmarks compare the blenders against pixman.
# libsdl2-mixer-dev: sound effects and music.
# libfltk1.3-dev: the configuration dialog. The build asks fltk-config, not
#   FLTK's CMake files, which would also want the fluid designer program.
# xvfb, xauth: xvfb-run gives the window tests a display (and needs xauth).
# x11-utils: xwininfo, to find a window id to play a saver in (README).
# fluid-soundfont-gm: the General MIDI instruments SDL2_mixer plays MIDI
#   music with.
# libimagequant-dev, libwebp-dev: qvtool render quantises GIF palettes and
#   writes animated WebP.
# fonts-wine, libfontconfig-dev: the configuration dialog's face, Wine's
#   Tahoma (metric-compatible with the 8-point Tahoma its layout was measured
#   in), loaded through fontconfig.
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev \
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libgif-dev nlohmann-json3-dev \
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev \
  libsdl2-dev libsdl2-mixer-dev libfltk1.3-dev libx11-dev \
  libimagequant-dev libwebp-dev fonts-wine libfontconfig-dev \
  xvfb xauth x11-utils fluid-soundfont-gm >/dev/null
# strace: the player test that checks a show starts no program (no dbus-launch).
$SUDO apt-get install -y -qq --no-install-recommends strace >/dev/null
# The Windows build: the mingw-w64 cross compiler, the tools that build its
# libraries from Debian's source packages, and Wine for its tests.
bash "$(dirname "$0")/install-deps-windows.sh"
