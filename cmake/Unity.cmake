# Unity builds (-DCMAKE_UNITY_BUILD=ON, as scripts/test builds): each target compiles its sources in
# batches of CMAKE_UNITY_BUILD_BATCH_SIZE, one translation unit per batch, so the heavy headers (gtest,
# nlohmann/json, spdlog and fmt, glm, SDL) are parsed once a batch instead of once a file. A normal build
# compiles every file on its own, as before.
#
# In a batch, the files' anonymous namespaces are one: two files of one target that give the same name
# to file-local things (a constant, a helper) cannot share a batch. The files below are the later one of
# such a pair and are compiled on their own. A new clash shows as a "redefinition of" error in the unity
# build only; rename the file-local thing or add the file here. A file whose headers define macros
# with plain names (Xlib's Status, None and Bool) is compiled on its own too.
set(PRISMORA_UNITY_SKIPPED
    app/template_preview_command_line.cpp          # kSceneName (app/puzzle_command_line.cpp)
    engine/render/color.cpp                        # HexValue
    engine/tween/tween.cpp                         # NO_ENGINE_MESSAGE (engine/tween/sequence.cpp)
    engine/ui/ui_renderer_gl.cpp                   # kVertexSource (engine/render/overdraw_view.cpp)
    engine/platform/window_identity.cpp            # Xlib's macros (Status, None, Bool) via SDL_syswm.h
    services/test_ad_network.cpp                   # Trim (content/config_manager.cpp)
    tools/nrbf_command.cpp                         # Guarded (tools/content_commands.cpp)
    tests/app/crash_safety_test.cpp                # Solve (tests/app/autoplay_drag_test.cpp)
    tests/app/screenshot_test.cpp                  # kGame
    tests/settings/nrbf/reader_memory_test.cpp      # Header, Library, kLibrary
    tests/content/runtime/locale_manager_test.cpp  # Base64Of
    tests/settings/records/stream_member_order_test.cpp  # NameCollector
    tests/engine/core/routine_test.cpp             # kDt
    tests/engine/core/scene_test.cpp               # kDt
    tests/engine/ui/event_system_test.cpp          # kCentre
    tests/engine/ui/scroll_view_test.cpp           # kCentre
    tests/engine/ui/slider_test.cpp                # kCentre
    tests/puzzle/shipped_puzzle_test.cpp           # kContent
    tests/puzzle/shipped_tutorial_test.cpp         # kContent
    tests/ui/gallery_view_test.cpp)                # Active

if(CMAKE_UNITY_BUILD)
  list(TRANSFORM PRISMORA_UNITY_SKIPPED PREPEND ${PROJECT_SOURCE_DIR}/)
  set_source_files_properties(${PRISMORA_UNITY_SKIPPED}
    DIRECTORY ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/engine ${PROJECT_SOURCE_DIR}/app
              ${PROJECT_SOURCE_DIR}/tools ${PROJECT_SOURCE_DIR}/tests
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
