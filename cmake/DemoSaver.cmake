# The demo saver in its two forms: Demo.scr (made by the demo target) runs by
# the screen-saver rules, Demo.exe, the same file under the stand-alone
# extension, runs the show in a normal window.
if(TARGET demo AND TARGET StandAloneScr)
  add_custom_target(demo_saver
                    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/demo/Demo.scr
                            ${CMAKE_BINARY_DIR}/demo/Demo.exe
                    DEPENDS demo
                    BYPRODUCTS ${CMAKE_BINARY_DIR}/demo/Demo.exe
                    COMMENT "Demo.exe: the demo saver under its stand-alone name"
                    VERBATIM)
endif()
