# The configuration dialog's FLTK layer (FLTK through fltk-config, see
# cmake/Require.cmake), and fontconfig for the dialog's face.
file(GLOB QV_DIALOG_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/platform/fltk/*.cpp ${CMAKE_SOURCE_DIR}/config/F*.cpp)
add_library(qvdialog STATIC ${QV_DIALOG_SOURCES})
target_link_libraries(qvdialog PUBLIC qvcore)
qv_require(qvdialog fltk "the configuration dialog")
# Windows has its own fonts, and the picture is taken on Linux.
if(NOT WIN32)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  target_link_libraries(qvdialog PUBLIC PkgConfig::FONTCONFIG)

  # The README's picture of the dialog (scripts/dialog-screenshot.sh).
  add_executable(dialog_shot ${CMAKE_SOURCE_DIR}/config/shot/DialogShot.cpp)
  target_link_libraries(dialog_shot PRIVATE qvdialog)
endif()
