# The configuration dialog's FLTK layer. FLTK's flags come from fltk-config,
# which Debian's libfltk1.3-dev ships (its CMake package wants fluid too).
find_program(FLTK_CONFIG fltk-config REQUIRED)
execute_process(COMMAND ${FLTK_CONFIG} --cxxflags OUTPUT_VARIABLE QV_FLTK_CXXFLAGS
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${FLTK_CONFIG} --ldflags OUTPUT_VARIABLE QV_FLTK_LDFLAGS
                OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(QV_FLTK_CXXFLAGS UNIX_COMMAND "${QV_FLTK_CXXFLAGS}")
separate_arguments(QV_FLTK_LDFLAGS UNIX_COMMAND "${QV_FLTK_LDFLAGS}")
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

file(GLOB QV_DIALOG_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/platform/fltk/*.cpp ${CMAKE_SOURCE_DIR}/config/F*.cpp)
add_library(qvdialog STATIC ${QV_DIALOG_SOURCES})
# FLTK's headers come in as system headers, so their warnings stay theirs.
set(QV_FLTK_INCLUDES)
foreach(flag ${QV_FLTK_CXXFLAGS})
  if(flag MATCHES "^-I(.+)")
    list(APPEND QV_FLTK_INCLUDES ${CMAKE_MATCH_1})
  endif()
endforeach()
list(FILTER QV_FLTK_CXXFLAGS EXCLUDE REGEX "^-I")
target_include_directories(qvdialog SYSTEM PUBLIC ${QV_FLTK_INCLUDES})
target_compile_options(qvdialog PUBLIC ${QV_FLTK_CXXFLAGS})
target_link_libraries(qvdialog PUBLIC qvcore PkgConfig::FONTCONFIG ${QV_FLTK_LDFLAGS})

# The README's picture of the dialog (scripts/dialog-screenshot.sh).
add_executable(dialog_shot ${CMAKE_SOURCE_DIR}/config/shot/DialogShot.cpp)
target_link_libraries(dialog_shot PRIVATE qvdialog)
