# The demo scene: qvdemo paints it into ${CMAKE_BINARY_DIR}/demo and qvtool
# packs it into Demo.qvp (a project file); with the player built, also into
# the saver Demo.scr.
if(TARGET qvdemo AND TARGET qvtool)
  set(QV_DEMO_DIR ${CMAKE_BINARY_DIR}/demo)
  set(QV_DEMO_COMMANDS
      COMMAND qvdemo ${QV_DEMO_DIR}
      COMMAND qvtool pack ${QV_DEMO_DIR}/scene.ini -o ${QV_DEMO_DIR}/Demo.qvp)
  set(QV_DEMO_DEPENDS qvdemo qvtool)
  # The Windows build's saver has its own name, so the two never mix up.
  set(QV_DEMO_SAVER Demo)
  if(WIN32)
    set(QV_DEMO_SAVER Demo-win)
  endif()
  if(TARGET StandAloneScr)
    list(APPEND QV_DEMO_COMMANDS
         COMMAND qvtool pack ${QV_DEMO_DIR}/scene.ini -o ${QV_DEMO_DIR}/${QV_DEMO_SAVER}.scr
                 --player $<TARGET_FILE:StandAloneScr>)
    list(APPEND QV_DEMO_DEPENDS StandAloneScr)
  endif()
  add_custom_target(demo ${QV_DEMO_COMMANDS}
                    DEPENDS ${QV_DEMO_DEPENDS}
                    BYPRODUCTS ${QV_DEMO_DIR}/Demo.qvp
                    COMMENT "Painting and packing the demo scene"
                    VERBATIM)
endif()
