# The demo saver in its two forms: Demo.scr (made by the demo target) runs by
# the screen-saver rules, Demo.exe, the same file under the stand-alone
# extension, runs the show in a normal window.
if(TARGET demo AND TARGET StandAloneScr)
  add_custom_target(demo_saver
                    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/demo/${QV_DEMO_SAVER}.scr
                            ${CMAKE_BINARY_DIR}/demo/${QV_DEMO_SAVER}.exe
                    DEPENDS demo
                    BYPRODUCTS ${CMAKE_BINARY_DIR}/demo/${QV_DEMO_SAVER}.exe
                    COMMENT "Demo.exe: the demo saver under its stand-alone name"
                    VERBATIM)
endif()
