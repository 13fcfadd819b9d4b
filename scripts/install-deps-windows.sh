#!/usr/bin/env bash
# Installs the Debian 12 packages the Windows build and its tests need (called
# by scripts/install-deps.sh and scripts/build-windows.sh).
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# Skip apt when everything is there already (install-deps.sh just updated).
packages="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix cmake ninja-build
  pkg-config make dpkg-dev xz-utils nasm wine wine64 xvfb xauth python3 libxtst6"
if dpkg-query -W -f='${Status}\n' $packages 2>/dev/null | grep -vq "install ok installed" ||
   [ "$(dpkg-query -W -f='${Status}\n' $packages 2>/dev/null | wc -l)" -ne "$(echo $packages | wc -w)" ]; then
  $SUDO apt-get update -qq
  # g++/gcc-mingw-w64-x86-64-posix: the cross compiler (posix threads, for
  #   std::thread); make, dpkg-dev (dpkg-source), xz-utils: fetching and
  #   building the libraries from Debian's source packages (win-libs.sh);
  # nasm: libjpeg-turbo's SIMD code, as in Debian's own build;
  # wine, wine64: the unit tests and the demo's painting run the Windows
  #   programs; xvfb, xauth: the Windows saver's window tests; python3,
  #   libxtst6: those tests read the screen back and press keys through XTest.
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -qq --no-install-recommends $packages >/dev/null
fi
