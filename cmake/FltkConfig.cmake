# FLTK through fltk-config: defines the imported target FLTK::fltk.
# FLTK's own CMake files are not used, as Debian's import the fluid designer
# program too and refuse to load without it; the build never runs fluid.
include_guard(GLOBAL)

find_program(FLTK_CONFIG_EXECUTABLE fltk-config)
if(FLTK_CONFIG_EXECUTABLE)
  execute_process(COMMAND ${FLTK_CONFIG_EXECUTABLE} --cxxflags
                  OUTPUT_VARIABLE cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE cxx_result)
  execute_process(COMMAND ${FLTK_CONFIG_EXECUTABLE} --ldflags
                  OUTPUT_VARIABLE ldflags OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE ld_result)
endif()

if(FLTK_CONFIG_EXECUTABLE AND cxx_result EQUAL 0 AND ld_result EQUAL 0)
  separate_arguments(cxxflags UNIX_COMMAND "${cxxflags}")
  separate_arguments(ldflags UNIX_COMMAND "${ldflags}")
  set(includes)
  set(definitions)
  set(options)
  foreach(flag ${cxxflags})
    if(flag MATCHES "^-I(.+)")
      # fltk-config also names the folders of optional libraries
      # (cairo, freetype) that need not be installed.
      if(IS_DIRECTORY "${CMAKE_MATCH_1}")
        list(APPEND includes "${CMAKE_MATCH_1}")
      endif()
    elseif(flag MATCHES "^-D(.+)")
      list(APPEND definitions "${CMAKE_MATCH_1}")
    else()
      list(APPEND options "${flag}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES includes)
  add_library(FLTK::fltk INTERFACE IMPORTED)
  set_target_properties(FLTK::fltk PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_COMPILE_DEFINITIONS "${definitions}"
    INTERFACE_COMPILE_OPTIONS "${options}"
    INTERFACE_LINK_LIBRARIES "${ldflags}")
endif()
