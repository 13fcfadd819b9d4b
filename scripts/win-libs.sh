#!/usr/bin/env bash
# Cross-builds the libraries the Windows build links, from Debian's own source
# packages, into a static prefix kept outside the clone:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/qv-win/<key>
# The key covers the source package versions, the cross compiler's version and
# this recipe, so a prefix is rebuilt only when one of them changes. Prints the
# prefix's path on the last line of its output (--print-prefix: only that).
#
# The deb-src entries are made at run time from the machine's own apt sources
# (deb822 files with "Types: deb") into a private apt folder; the system's apt
# configuration is left as it was.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
host=x86_64-w64-mingw32
toolchain="$here/cmake/mingw-w64-x86_64.cmake"
jobs=$(nproc)

# Binary package names apt maps to the source packages. SDL2_mixer and FLTK
# come along for the sound and the dialog, googletest for the unit tests,
# libimagequant and libwebp for qvtool render.
packages="libjpeg-turbo libpng1.6 zlib giflib libsdl2 libsdl2-mixer fltk1.3
  googletest nlohmann-json3 libimagequant libwebp"

apt_dir=$(mktemp -d)
trap 'rm -rf "$apt_dir"' EXIT
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
found=0
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  sed 's/^Types:.*$/Types: deb-src/' "$f" > "$apt_dir/sources/$(basename "$f")"
  found=1
done
if [ -e /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list > "$apt_dir/sources/list.list"
  [ -s "$apt_dir/sources/list.list" ] && found=1
fi
[ "$found" = 1 ] || { echo "win-libs: no apt sources found in /etc/apt" >&2; exit 1; }
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
  -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
apt-get "${apt_opts[@]}" update -qq >/dev/null

# The .dsc names carry the versions apt-get source will fetch.
# shellcheck disable=SC2086
dscs=$(apt-get "${apt_opts[@]}" source --print-uris $packages | awk '/\.dsc/ {print $2}' | sort)
[ "$(echo "$dscs" | wc -l)" -eq "$(echo $packages | wc -w)" ] ||
  { echo "win-libs: not every source package was found:" $dscs >&2; exit 1; }
compiler=$($host-gcc-posix --version | head -1; dpkg-query -W -f='${Version}\n' \
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev 2>/dev/null || true)
key=$( { echo "$dscs"; echo "$compiler"; cat "$0" "$toolchain"; } | sha256sum | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/qv-win
prefix=$cache/$key
[ "${1:-}" = --print-prefix ] && { echo "$prefix"; exit 0; }
# A finished prefix is reused; one whose optional libraries could not be
# fetched last time tries those again (steps already done keep their stamp).
if [ -f "$prefix/.complete" ] && ! ls "$prefix"/.missing-* >/dev/null 2>&1; then
  echo "win-libs: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

echo "win-libs: building into $prefix" >&2
mkdir -p "$cache" "$prefix"/{include,lib/pkgconfig,bin}
work=$(mktemp -d "$cache/build.XXXXXX")
trap 'rm -rf "$apt_dir" "$work"' EXIT

fetch() {  # fetch <package>: unpacks the Debian source (patches applied) in ./
  # A mirror may list a source it does not serve (security updates); then
  # the newest older version it does serve is used, and named in VERSIONS.
  local v
  apt-get "${apt_opts[@]}" source -qq "$1" >/dev/null 2>&1 && return 0
  for v in $(apt-cache "${apt_opts[@]}" showsrc --only-source "$1" |
             sed -n 's/^Version: //p' | sort -u -r -V); do
    rm -rf ./*
    apt-get "${apt_opts[@]}" source -qq "$1=$v" >/dev/null 2>&1 && return 0
  done
  return 1
}
src() {  # src <package>: fetches and enters the unpacked source
  mkdir -p "$work/$1" && cd "$work/$1"
  fetch "$1" || { echo "win-libs: the mirror does not serve the source of $1" >&2; return 1; }
  ls ./*.dsc >> "$prefix/VERSIONS"
  cd "$(dirname "$(find . -mindepth 2 -maxdepth 2 -name debian -type d | head -1)")"
}
# Debian's own optimisation level, so both builds compute alike.
cflags="-O2 -DNDEBUG"
cmake_lib() {  # cmake_lib <cmake options...>: configures in ./wb
  cmake -S . -B wb -G Ninja -Wno-dev --no-warn-unused-cli \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQV_WIN_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$cflags" -DCMAKE_CXX_FLAGS_RELEASE="$cflags" \
    -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
}
build() { cmake --build wb -j "$jobs" "$@" >/dev/null; }
objects() {  # objects <flags> -- <c files...>: compiles into ./wb
  local flags=() f
  while [ "$1" != -- ]; do flags+=("$1"); shift; done; shift
  mkdir -p wb
  for f in "$@"; do $host-gcc-posix $cflags "${flags[@]}" -c "$f.c" -o "wb/$f.o"; done
}
pc() {  # pc <name> <description> <version> <libs> [requires]
  cat > "$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $2
Version: $3
Requires: ${5:-}
Libs: -L\${libdir} $4
Cflags: -I\${includedir}
EOF
}
define() { sed -n "s/^#define $1 \"\\(.*\\)\"/\\1/p" "$2"; }

zlib() {
  src zlib
  objects -Wall -- adler32 compress crc32 deflate gzclose gzlib gzread gzwrite \
    infback inffast inflate inftrees trees uncompr zutil
  $host-ar rcs "$prefix/lib/libz.a" wb/*.o
  cp zlib.h zconf.h "$prefix/include/"
  pc zlib "zlib compression library" "$(define ZLIB_VERSION zlib.h)" -lz
}
libpng() {
  src libpng1.6
  cmake_lib -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
  build --target png_static
  cp png.h pngconf.h wb/pnglibconf.h "$prefix/include/"
  cp wb/libpng16.a "$prefix/lib/libpng16.a" && cp wb/libpng16.a "$prefix/lib/libpng.a"
  pc libpng "PNG reference library" "$(define PNG_LIBPNG_VER_STRING png.h)" -lpng16 zlib
}
libjpeg() {
  src libjpeg-turbo
  cmake_lib -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON
  build --target jpeg-static
  cp jpeglib.h jmorecfg.h jerror.h wb/jconfig.h "$prefix/include/"
  cp wb/libjpeg.a "$prefix/lib/"
  pc libjpeg "JPEG image codec" "$(dpkg-parsechangelog -S Version)" -ljpeg
}
giflib() {
  src giflib
  objects -std=gnu99 -Wall -- dgif_lib egif_lib gifalloc gif_err gif_font gif_hash \
    openbsd-reallocarray quantize
  $host-ar rcs "$prefix/lib/libgif.a" wb/*.o
  cp gif_lib.h "$prefix/include/"
}
sdl2() {
  src libsdl2
  cmake_lib -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON
  build && cmake --install wb >/dev/null
}
sdl2_mixer() {
  src libsdl2-mixer
  # WAV and the system's own MIDI player; the other decoders are left out.
  cmake_lib -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OGG=OFF \
    -DSDL2MIXER_MIDI=ON -DSDL2MIXER_MIDI_NATIVE=ON -DSDL2MIXER_MIDI_TIMIDITY=OFF \
    -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_DEPS_SHARED=OFF
  build && cmake --install wb >/dev/null
  pc SDL2_mixer "mixer library for SDL" "$(dpkg-parsechangelog -S Version)" \
    "-lSDL2_mixer -lwinmm" sdl2
  sed -i 's|^Cflags:.*|&/SDL2|' "$prefix/lib/pkgconfig/SDL2_mixer.pc"
}
fltk() {
  src fltk1.3
  cmake_lib -DOPTION_USE_SYSTEM_LIBJPEG=ON -DOPTION_USE_SYSTEM_LIBPNG=ON \
    -DOPTION_USE_SYSTEM_ZLIB=ON -DFLTK_BUILD_TEST=OFF -DOPTION_BUILD_EXAMPLES=OFF \
    -DOPTION_USE_GL=OFF -DOPTION_BUILD_HTML_DOCUMENTATION=OFF \
    -DOPTION_BUILD_PDF_DOCUMENTATION=OFF
  build --target fltk fltk_images
  cp -r FL "$prefix/include/"
  if [ -f wb/FL/abi-version.h ]; then cp wb/FL/abi-version.h "$prefix/include/FL/"; fi
  cp wb/lib/*.a "$prefix/lib/"
  # fltk-config for the cross prefix: the flags FLTK's own build used, with
  # the prefix's folders; console programs link it too, so no -mwindows.
  sed -e "s|^prefix=.*|prefix=$prefix|" -e "s|^exec_prefix=.*|exec_prefix=$prefix|" \
    -e "s|^bindir=.*|bindir=$prefix/bin|" -e "s|^includedir=.*|includedir=$prefix/include|" \
    -e "s|^libdir=.*|libdir=$prefix/lib|" -e 's/-mwindows//g' wb/bin/fltk-config \
    > "$prefix/bin/fltk-config"
  chmod +x "$prefix/bin/fltk-config"
}
googletest() {
  src googletest
  cmake_lib -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  build && cmake --install wb >/dev/null
}
nlohmann_json() {
  src nlohmann-json3
  cmake_lib -DJSON_BuildTests=OFF -DJSON_Install=ON
  cmake --install wb >/dev/null
}
libimagequant() {
  src libimagequant
  # The flags Debian's build ends up with: its configure with OpenMP and SSE.
  objects -std=c99 -O3 -DUSE_SSE=1 -msse -mfpmath=sse -fopenmp -fexcess-precision=fast \
    -Wno-unknown-pragmas -Wno-attributes -- pam mediancut blur mempool kmeans nearest \
    libimagequant
  $host-ar rcs "$prefix/lib/libimagequant.a" wb/*.o
  cp libimagequant.h "$prefix/include/"
  pc imagequant "Palette quantization library" \
    "$(define LIQ_VERSION_STRING libimagequant.h)" "-limagequant -fopenmp"
}
libwebp() {
  src libwebp
  cmake_lib -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
    -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
    -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF \
    -DWEBP_BUILD_LIBWEBPMUX=ON
  build && cmake --install wb >/dev/null
}

# Each step leaves a stamp, so a build cut short resumes where it stopped.
# FLTK is optional: without it the Windows build leaves the dialog out.
for step in zlib libpng libjpeg giflib sdl2 sdl2_mixer googletest nlohmann_json \
            libimagequant libwebp fltk; do
  [ -f "$prefix/.done-$step" ] && continue
  echo "win-libs: $step ($(date +%T))" >&2
  set +e; (set -e; $step); ok=$?; set -e
  if [ "$ok" = 0 ]; then
    touch "$prefix/.done-$step"; rm -f "$prefix/.missing-$step"
  elif [ "$step" = fltk ]; then
    echo "win-libs: building without FLTK (no configuration dialog)" >&2
    touch "$prefix/.missing-$step"
  else
    exit 1
  fi
done

# Every library here is static, so each .pc's private libraries and
# requirements are public ones. Console programs link SDL too: no -mwindows,
# and main() stays main() (no SDL2main). The prefix may move: paths are
# relative to the .pc file.
for f in "$prefix"/lib/pkgconfig/*.pc; do
  awk '/^Libs.private:/ { lp = lp " " substr($0, 14); next }
       /^Requires.private:/ { rp = rp " " substr($0, 18); next }
       { line[n++] = $0 }
       END { for (i = 0; i < n; i++) {
               l = line[i]
               if (l ~ /^Libs:/) l = l lp
               if (l ~ /^Requires:/) { l = l rp; rp = "" }
               print l }
             if (rp != "") print "Requires:" rp }' "$f" |
    sed -e '/^Libs:/s/ -mwindows//g' -e '/^Libs:/s/ -lSDL2main//g' \
        -e '/^Cflags:/s/ -Dmain=SDL_main//g' -e "s|$prefix|\${prefix}|g" \
        -e 's|^prefix=.*|prefix=${pcfiledir}/../..|' > "$f.new"
  mv "$f.new" "$f"
done
rm -rf "$prefix/share/doc" "$prefix/share/man"
touch "$prefix/.complete"
echo "win-libs: done ($(date +%T))" >&2
echo "$prefix"
