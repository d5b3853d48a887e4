# The game's libraries, one per layer of cmake/Layers.cmake, linked along the layer graph:
#   prismora_settings   the settings format and records        -> prismora_engine
#   prismora_game       the game's subsystems                  -> prismora_settings
#   prismora_authoring  puzzle authoring (qhull)               -> prismora_game
# (prismora_engine and prismora_engine_testing: engine/CMakeLists.txt). Each takes every .cpp of its
# layer, so a new file in core/ puzzle/ flow/ content/ ui/ fx/ services/ joins the game library, and
# one in content/authoring/ the authoring library, without a line here.
prismora_layer_sources(settings SETTINGS_SOURCES)
add_library(prismora_settings STATIC ${SETTINGS_SOURCES})
target_link_libraries(prismora_settings PUBLIC prismora_engine)
prismora_warnings(prismora_settings)
prismora_layer_checked(prismora_settings)

prismora_layer_sources(game GAME_SOURCES)
add_library(prismora_game STATIC ${GAME_SOURCES})
target_link_libraries(prismora_game PUBLIC prismora_settings)
prismora_warnings(prismora_game)
prismora_layer_checked(prismora_game)
# The publisher's privacy-policy page, opened by the terms dialog and the settings (core/game.cpp).
set(PRISMORA_PRIVACY_POLICY_URL "https://prismora.example/privacy" CACHE STRING "Address of the privacy-policy page")
set_source_files_properties(${PROJECT_SOURCE_DIR}/core/game.cpp PROPERTIES
  COMPILE_DEFINITIONS "PRISMORA_PRIVACY_POLICY_URL=\"${PRISMORA_PRIVACY_POLICY_URL}\"")

prismora_layer_sources(authoring AUTHORING_SOURCES)
add_library(prismora_authoring STATIC ${AUTHORING_SOURCES})
target_link_libraries(prismora_authoring PUBLIC prismora_game PRIVATE Qhull::qhull_r)
prismora_warnings(prismora_authoring)
prismora_layer_checked(prismora_authoring)
