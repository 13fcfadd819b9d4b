#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the demo need.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config clang \
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libgif-dev nlohmann-json3-dev \
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev \
  libsdl2-dev libsdl2-mixer-dev libfltk1.3-dev libx11-dev \
  xvfb xauth x11-utils fluid-soundfont-gm >/dev/null
# strace: the player test that checks a show starts no program (no dbus-launch).
$SUDO apt-get install -y -qq --no-install-recommends strace >/dev/null
