# qv_require(<target> <library> "<feature>")
#
# Links <target> to a library that only some parts of the player use. Call it
# beside the code that uses the library, so the build asks for the library
# only once that code is built, and a missing one names the feature that
# needs it and the package that brings it.
#
#   fltk        FLTK 1.3, found through fltk-config (libfltk1.3-dev)
#   sdl2_mixer  SDL2_mixer, found through pkg-config (libsdl2-mixer-dev)
#
# e.g.  qv_require(qvdialog fltk "the configuration dialog")
include_guard(GLOBAL)

function(qv_require target library feature)
  if(library STREQUAL "fltk")
    include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/FltkConfig.cmake)
    set(imported FLTK::fltk)
    set(name "FLTK 1.3")
    set(package libfltk1.3-dev)
  elseif(library STREQUAL "sdl2_mixer")
    find_package(PkgConfig REQUIRED)
    if(NOT TARGET PkgConfig::SDL2_MIXER)
      pkg_check_modules(SDL2_MIXER QUIET IMPORTED_TARGET GLOBAL SDL2_mixer)
    endif()
    set(imported PkgConfig::SDL2_MIXER)
    set(name SDL2_mixer)
    set(package libsdl2-mixer-dev)
  else()
    message(FATAL_ERROR "qv_require: unknown library '${library}'")
  endif()
  if(NOT TARGET ${imported})
    message(FATAL_ERROR "${name} not found, needed for ${feature}. "
                        "Install ${package} (bash scripts/install-deps.sh).")
  endif()
  target_link_libraries(${target} PUBLIC ${imported})
endfunction()
