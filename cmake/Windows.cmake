# The Windows build: cross-compiled with cmake/mingw-w64-x86_64.cmake against
# the static libraries in QV_WIN_PREFIX (scripts/build-windows.sh makes both).
# Programs the build runs (the demo) and the tests run under Wine.
include_guard(GLOBAL)

if(NOT QV_WIN_PREFIX OR NOT EXISTS ${QV_WIN_PREFIX}/lib/pkgconfig)
  message(FATAL_ERROR "QV_WIN_PREFIX must name the prefix of the cross-built "
                      "libraries (bash scripts/win-libs.sh prints it)")
endif()

# main() stays main(): SDL's WinMain glue is not used, and console programs
# (qvtool, the tests) link SDL too.
add_compile_definitions(SDL_MAIN_HANDLED _USE_MATH_DEFINES)

# Release builds at -O2 like the Linux build, without its debug information,
# which every saver made from the player would carry.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-s")

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)
endif()

# FLTK through the prefix's own fltk-config. Without FLTK in the prefix the
# player is built without its configuration dialog.
if(EXISTS ${QV_WIN_PREFIX}/bin/fltk-config)
  set(FLTK_CONFIG_EXECUTABLE ${QV_WIN_PREFIX}/bin/fltk-config CACHE FILEPATH "" FORCE)
  set(QV_WIN_DIALOG ON)
else()
  set(QV_WIN_DIALOG OFF)
  message(WARNING "FLTK is not in ${QV_WIN_PREFIX}: no configuration dialog")
endif()
