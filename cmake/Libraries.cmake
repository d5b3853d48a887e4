# The game's libraries, one per layer of cmake/Layers.cmake, linked along the layer graph:
#   prismora_settings   the settings format and records (settings/)  -> prismora_engine
#   prismora_game       the game's folders (puzzle authoring with qhull among them), composition root
#                       on top                                       -> prismora_settings
# (prismora_engine and prismora_engine_testing: engine/CMakeLists.txt). Each takes every .cpp of its
# layer, so a new file in a ranked game folder (core/ fx/ puzzle/ authoring/ content/ ui/ services/ flow/
# game/) joins the game library without a line here.
prismora_layer_sources(settings SETTINGS_SOURCES)
add_library(prismora_settings STATIC ${SETTINGS_SOURCES})
target_link_libraries(prismora_settings PUBLIC prismora_engine)
prismora_warnings(prismora_settings)
prismora_layer_checked(prismora_settings)

prismora_layer_sources(game GAME_SOURCES)
add_library(prismora_game STATIC ${GAME_SOURCES})
target_link_libraries(prismora_game PUBLIC prismora_settings PRIVATE Qhull::qhull_r)
prismora_warnings(prismora_game)
prismora_layer_checked(prismora_game)
# The game's components register themselves from their own files, and scenes and templates name many of
# them only in data, so a static link would leave those files out. Whatever loads the game's scenes (the
# game, the game's tests) links every object of the game library through this target.
add_library(prismora_game_components INTERFACE)
target_link_libraries(prismora_game_components INTERFACE prismora_game)
target_link_options(prismora_game_components INTERFACE
  "LINKER:--whole-archive" "$<TARGET_FILE:prismora_game>" "LINKER:--no-whole-archive")
# The publisher's privacy-policy page, opened by the terms dialog and the settings (content/privacy_page.h);
# empty: the privacy notice shipped with the content (assets/privacy).
set(PRISMORA_PRIVACY_POLICY_URL "" CACHE STRING "Address of the privacy-policy page (empty: the shipped notice)")
# The content server client's build settings (content/server_manager.h, docs/content.md).
set(PRISMORA_SERVER_TYPE 0 CACHE STRING "Content server: 0 LOCAL (127.0.0.1:50097), 1 PROD, 2 TEST")
set(PRISMORA_SETTINGS_VERSION 0 CACHE STRING "Settings version this build understands")
set(PRISMORA_REMOTE_SERVER_URL "" CACHE STRING "Production API base address (empty: none)")
set(PRISMORA_REMOTE_TEST_SERVER_URL "" CACHE STRING "Test API base address (empty: none)")
set(PRISMORA_CONNECTIVITY_URL "" CACHE STRING "Connectivity test address (empty: the content server's version endpoint)")
# Build folders configured when these defaulted to placeholder addresses drop them.
foreach(setting PRISMORA_REMOTE_SERVER_URL PRISMORA_REMOTE_TEST_SERVER_URL PRISMORA_PRIVACY_POLICY_URL)
  if(${setting} MATCHES "prismora\\.example/")
    set_property(CACHE ${setting} PROPERTY VALUE "")
  endif()
endforeach()
set_source_files_properties(${PROJECT_SOURCE_DIR}/content/privacy_page.cpp PROPERTIES
  COMPILE_DEFINITIONS "PRISMORA_PRIVACY_POLICY_URL=\"${PRISMORA_PRIVACY_POLICY_URL}\"")
# Only the client's own source reads them, so changing one rebuilds one file.
set_source_files_properties(${PROJECT_SOURCE_DIR}/content/server_manager.cpp PROPERTIES COMPILE_DEFINITIONS
  "PRISMORA_SERVER_TYPE=${PRISMORA_SERVER_TYPE};PRISMORA_SETTINGS_VERSION=${PRISMORA_SETTINGS_VERSION};PRISMORA_REMOTE_SERVER_URL=\"${PRISMORA_REMOTE_SERVER_URL}\";PRISMORA_REMOTE_TEST_SERVER_URL=\"${PRISMORA_REMOTE_TEST_SERVER_URL}\";PRISMORA_CONNECTIVITY_URL=\"${PRISMORA_CONNECTIVITY_URL}\"")

# The ad-mediation SDK key (86 letters, digits, "-" and "_") and the rewarded ad-unit id (16 hexadecimal
# characters), and the attribution developer key (22 letters and digits) and application id: the
# publisher's account settings, read by their adapters' sources only (services/ad_network_comp.h,
# services/attribution_comp.h). The defaults are the desktop test network's placeholders.
set(PRISMORA_AD_SDK_KEY "TestAdNetworkKey-000000000000000000000000000000000000000000000000000000000000000000000"
    CACHE STRING "Ad-mediation SDK key")
set(PRISMORA_AD_REWARDED_UNIT_ID "0a1b2c3d4e5f6a7b" CACHE STRING "Rewarded ad-unit id")
set(PRISMORA_ATTRIBUTION_DEV_KEY "TestAttributionKey0000" CACHE STRING "Attribution developer key")
set(PRISMORA_APP_ID "kor.vela.prismora" CACHE STRING "Application id given to the attribution SDK")
set_source_files_properties(${PROJECT_SOURCE_DIR}/services/ad_network_comp.cpp PROPERTIES COMPILE_DEFINITIONS
  "PRISMORA_AD_SDK_KEY=\"${PRISMORA_AD_SDK_KEY}\";PRISMORA_AD_REWARDED_UNIT_ID=\"${PRISMORA_AD_REWARDED_UNIT_ID}\"")
set_source_files_properties(${PROJECT_SOURCE_DIR}/services/attribution_comp.cpp PROPERTIES COMPILE_DEFINITIONS
  "PRISMORA_ATTRIBUTION_DEV_KEY=\"${PRISMORA_ATTRIBUTION_DEV_KEY}\";PRISMORA_APP_ID=\"${PRISMORA_APP_ID}\"")
