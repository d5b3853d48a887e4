# The layers of the code and what each may include: the layer graph. The build makes one library per
# library layer and links them along this graph (engine/CMakeLists.txt, cmake/Libraries.cmake), and the
# include check (cmake/CheckLayers.cmake) reads every include of the tree against it, so a header
# included across the graph fails the build. docs/layers.md draws this graph (cmake/LayerGraph.cmake
# writes it from the lists below). Read both in a project and in script mode (cmake -P).
#
# The check is total: every file of the tree that holds code (.h .hpp .cpp) belongs to a layer, and in a
# layer whose folders are ranked (PRISMORA_RANKED_LAYERS) every folder that holds code is named in the
# layer's order list. A file or folder outside them fails the check, as does any include against them.

# Folders of the source root that hold no source of the project: build trees, hidden folders, the
# vendored libraries of the web build (third_party/, built by scripts/web-libs) and the web build's
# stand-ins for standard headers its compiler lacks (web/compat/, found as system headers, never
# included by path).
set(PRISMORA_UNLAYERED "^(build[^/]*/|\\.[^/]*/|third_party/|web/compat/)")

# A file belongs to the first layer, in this order, whose pattern matches its path.
set(PRISMORA_LAYERS engine_testing engine demo settings game app tools bench tests)
# Test helpers: headless harness, temporary folders. Linked by tests and benchmarks only.
set(PRISMORA_LAYER_engine_testing "^engine/testing/")
# The platform layer; knows nothing of the game.
set(PRISMORA_LAYER_engine "^engine/")
# The engine's demo scenes (triangle, interface, particles), run by the game's command line only.
set(PRISMORA_LAYER_demo "^demo/")
# The settings format and its records: the stream reader and writer, the format utilities, the
# records and the shipped-stream reader.
set(PRISMORA_LAYER_settings "^settings/")
# The game: its subsystems (puzzle authoring among them: the player's own pictures are cut in the game)
# and, on top, the wiring that assembles managers and scenes (game/).
set(PRISMORA_LAYER_game "^(core|fx|puzzle|authoring|content|ui|services|flow|game)/")
# The game's command line and main.
set(PRISMORA_LAYER_app "^app/")
# The content tool.
set(PRISMORA_LAYER_tools "^tools/")
# Benchmarks and tests (and the fixtures of tests/layers): they may include any layer.
set(PRISMORA_LAYER_bench "^bench/")
set(PRISMORA_LAYER_tests "^tests/")
# Folders a layer's targets add to the include path besides the source root (tests/CMakeLists.txt).
set(PRISMORA_INCLUDE_DIRS_tests tests)

# The layers each layer builds on (its own is always allowed).
set(PRISMORA_USES_engine_testing engine)
set(PRISMORA_USES_engine "")
set(PRISMORA_USES_demo engine)
set(PRISMORA_USES_settings engine)
set(PRISMORA_USES_game settings engine)
set(PRISMORA_USES_app game demo settings engine)
set(PRISMORA_USES_tools game settings engine)
set(PRISMORA_USES_bench game demo settings engine engine_testing)
set(PRISMORA_USES_tests tools app game demo settings engine engine_testing)

# The layers whose folders are ranked: a folder of one includes only folders of the same layer before
# it in the layer's order list (PRISMORA_<LAYER>_ORDER), itself, and the layers it builds on. A folder
# is the longest entry its path starts with; an entry "a/|b/" names folders that share one rank.
set(PRISMORA_RANKED_LAYERS engine game)

# Inside the engine, every folder includes only those before it in this list (and itself), so the
# engine's folders form no cycle. Lowest first: the containers and their serialization, math and the
# log, the pointer and key state; the objects (core, with the OS's interfaces such as engine/core/
# platform.h); files and the installed layout (io); rendering, physics above it (the pointer's delivery
# to colliders casts from the camera), particles, which the renderer knows only as dynamic drawables;
# tweens and the interface on top of them; sound, animation and the assets that load all of these; the
# desktop implementations of the OS's interfaces (platform: the SDL window, the still-frame check, the
# device services), which may use everything below; the test helpers last.
set(PRISMORA_ENGINE_ORDER
    engine/containers/ engine/serialization/ engine/math/ engine/log/ engine/input/ engine/core/ engine/io/
    engine/render/ engine/physics/ engine/particles/ engine/tween/ engine/ui/ engine/audio/ engine/animation/
    engine/assets/ engine/platform/ engine/testing/)

# The game's folders, lowest first: the managers' base and the interfaces lower code asks for (core),
# the effects and feedback the puzzle plays (fx), the puzzle mechanics (puzzle), cutting pictures into
# puzzles (authoring: it builds the puzzle's own components), content delivery and configuration
# (content, which stores the player's own puzzles and cuts them), the interface shell (ui), ads and analytics (services), the scene flow (flow)
# and the composition root that brings the managers up and assembles the scenes (game).
set(PRISMORA_GAME_ORDER core/ fx/ puzzle/ authoring/ content/ ui/ services/ flow/ game/)

# The layer of `path` (relative to the source root), or "" when it is in none.
function(prismora_layer_of path out)
  foreach(layer IN LISTS PRISMORA_LAYERS)
    if(path MATCHES "${PRISMORA_LAYER_${layer}}")
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# The order list of `layer` (empty when its folders are not ranked).
function(prismora_order_of layer out)
  set(${out} "" PARENT_SCOPE)
  if(layer IN_LIST PRISMORA_RANKED_LAYERS)
    string(TOUPPER ${layer} upper)
    set(${out} "${PRISMORA_${upper}_ORDER}" PARENT_SCOPE)
  endif()
endfunction()

# The rank of `path` in the order list `order` (the position of the longest folder it starts with) and
# that folder, or -1 and "".
function(prismora_rank_in order path outRank outFolder)
  set(rank 0)
  set(best -1)
  set(bestFolder "")
  set(bestLength 0)
  foreach(entry IN LISTS order)
    string(REPLACE "|" ";" folders "${entry}")
    foreach(folder IN LISTS folders)
      string(FIND "${path}" "${folder}" at)
      string(LENGTH "${folder}" length)
      if(at EQUAL 0 AND length GREATER bestLength)
        set(best ${rank})
        set(bestFolder ${folder})
        set(bestLength ${length})
      endif()
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${outRank} ${best} PARENT_SCOPE)
  set(${outFolder} "${bestFolder}" PARENT_SCOPE)
endfunction()

# Every file under `root` matching `extensions` (e.g. "cpp;h"), relative to root, outside the
# unlayered folders.
function(prismora_code_files root extensions out)
  set(globs)
  foreach(ext IN LISTS extensions)
    list(APPEND globs ${root}/*.${ext})
  endforeach()
  if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB_RECURSE files RELATIVE ${root} ${globs})
  else()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${root} ${globs})
  endif()
  list(FILTER files EXCLUDE REGEX "${PRISMORA_UNLAYERED}")
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

# ---- in the project ----

# Every .cpp of `layer`, as absolute paths.
function(prismora_layer_sources layer out)
  prismora_code_files(${PROJECT_SOURCE_DIR} cpp files)
  set(sources)
  foreach(file IN LISTS files)
    prismora_layer_of(${file} fileLayer)
    if(fileLayer STREQUAL layer)
      list(APPEND sources ${PROJECT_SOURCE_DIR}/${file})
    endif()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The include check runs whenever a file of the tree (or the rules) changes, before anything is compiled.
prismora_code_files(${PROJECT_SOURCE_DIR} "h;hpp;cpp" PRISMORA_CODE_FILES)
list(TRANSFORM PRISMORA_CODE_FILES PREPEND ${PROJECT_SOURCE_DIR}/)
set(PRISMORA_LAYERS_STAMP ${CMAKE_BINARY_DIR}/layers.stamp)
add_custom_command(
  OUTPUT ${PRISMORA_LAYERS_STAMP}
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${PRISMORA_LAYERS_STAMP}
          -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DCHECK=ON
          -P ${PROJECT_SOURCE_DIR}/cmake/LayerGraph.cmake
  DEPENDS ${PRISMORA_CODE_FILES} ${PROJECT_SOURCE_DIR}/cmake/Layers.cmake
          ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake ${PROJECT_SOURCE_DIR}/cmake/LayerGraph.cmake
          ${PROJECT_SOURCE_DIR}/docs/layers.md
  COMMENT "Checking the includes against the layers (cmake/Layers.cmake)"
  VERBATIM)
add_custom_target(prismora_layers DEPENDS ${PRISMORA_LAYERS_STAMP})

# Makes `target` wait for the include check.
function(prismora_layer_checked target)
  add_dependencies(${target} prismora_layers)
endfunction()
