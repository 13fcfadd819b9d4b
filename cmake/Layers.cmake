# The player's layers: one static library per folder, each linking exactly
# the layers it builds on. Every layer may name any header by its path from
# the source root, so the build alone does not stop a header-only include
# from a layer above; the "layering" test does (cmake/CheckLayers.cmake).
include_guard(GLOBAL)

# qv_layer(<name> [SOURCES <file>...])
# A layer library of the given files (relative to the current folder), or of
# every .cpp and .h file in the current folder.
function(qv_layer name)
  cmake_parse_arguments(arg "" "" "SOURCES" ${ARGN})
  if(arg_SOURCES)
    list(TRANSFORM arg_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  else()
    file(GLOB arg_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY QV_LAYERS ${name})
endfunction()

# What `target` offers to those that link it: itself and, recursively, what
# it links PUBLIC (not what it links PRIVATE, marked LINK_ONLY).
function(qv_public_closure target out)
  set(seen ${${out}})
  if(target IN_LIST seen)
    return()
  endif()
  list(APPEND seen ${target})
  # Imported targets made in a folder below are not seen here; their names
  # are enough.
  if(NOT TARGET ${target})
    set(${out} ${seen} PARENT_SCOPE)
    return()
  endif()
  get_target_property(deps ${target} INTERFACE_LINK_LIBRARIES)
  foreach(dep IN LISTS deps)
    if(dep AND NOT dep MATCHES "^\\$<LINK_ONLY:")
      qv_public_closure(${dep} seen)
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Adds the test "layering": no layer includes a header of a layer it does not
# link, and only layers that link SDL, FLTK or Xlib include their headers.
function(qv_check_layers)
  get_property(layers GLOBAL PROPERTY QV_LAYERS)
  set(table "set(QV_LAYERS ${layers})\n")
  foreach(layer IN LISTS layers)
    get_target_property(sources ${layer} SOURCES)
    get_target_property(deps ${layer} LINK_LIBRARIES)
    set(allowed)
    foreach(dep IN LISTS deps)
      qv_public_closure(${dep} allowed)
    endforeach()
    list(APPEND allowed ${layer})
    string(APPEND table "set(QV_SOURCES_${layer} \"${sources}\")\n"
                        "set(QV_ALLOWED_${layer} \"${allowed}\")\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layers.cmake "${table}")
  add_test(NAME layering
           COMMAND ${CMAKE_COMMAND} -DTABLE=${CMAKE_BINARY_DIR}/layers.cmake
                   -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
  set_tests_properties(layering PROPERTIES LABELS layering)
endfunction()
