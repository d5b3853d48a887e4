# The layers of the code and what each may include: the layer graph. The build makes one library per
# layer and links them along this graph (engine/CMakeLists.txt, cmake/Libraries.cmake), and the include
# check (cmake/CheckLayers.cmake) reads every include of the layered folders against it, so a header
# included across the graph fails the build. Read both in a project and in script mode (cmake -P).

# The folders the layers live in (paths below are relative to the source root).
set(PRISMORA_LAYERED_DIRS engine demo core puzzle flow content ui fx services app tools)

# A file belongs to the first layer, in this order, whose pattern matches its path.
set(PRISMORA_LAYERS engine_testing engine demo settings authoring game app tools)
# Test helpers: headless harness, temporary folders. Linked by tests and benchmarks only.
set(PRISMORA_LAYER_engine_testing "^engine/testing/")
# The platform layer; knows nothing of the game.
set(PRISMORA_LAYER_engine "^engine/")
# The engine's demo scenes (triangle, interface, particles), run by the game's command line only.
set(PRISMORA_LAYER_demo "^demo/")
# The settings format and its records: the stream reader and writer, the format utilities, the
# records and the shipped-stream reader.
set(PRISMORA_LAYER_settings
    "^(core/records/|content/nrbf/|content/(base64|binary_serializer|json_wrapper|md5_utils|resources_settings_md5_info|shipped_stream)\\.)")
# Puzzle authoring (triangulation with qhull); linked only by the tool and its tests.
set(PRISMORA_LAYER_authoring "^content/authoring/")
# The game's subsystems; every other file of these folders.
set(PRISMORA_LAYER_game "^(core|puzzle|flow|content|ui|fx|services)/")
set(PRISMORA_LAYER_app "^app/")
set(PRISMORA_LAYER_tools "^tools/")

# The layers each layer builds on (its own is always allowed).
set(PRISMORA_USES_engine_testing engine)
set(PRISMORA_USES_engine "")
set(PRISMORA_USES_demo engine)
set(PRISMORA_USES_settings engine)
set(PRISMORA_USES_authoring game settings engine)
set(PRISMORA_USES_game settings engine)
set(PRISMORA_USES_app game demo settings engine)
set(PRISMORA_USES_tools authoring game settings engine)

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

# The position of `path`'s engine folder in PRISMORA_ENGINE_ORDER, or -1.
function(prismora_engine_rank path out)
  set(rank 0)
  foreach(folder IN LISTS PRISMORA_ENGINE_ORDER)
    string(FIND "${path}" "${folder}" at)
    if(at EQUAL 0)
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# Every file of the layered folders under `root` matching `extensions` (e.g. "cpp;h"), relative to root.
function(prismora_layered_files root extensions out)
  set(globs)
  foreach(dir IN LISTS PRISMORA_LAYERED_DIRS)
    foreach(ext IN LISTS extensions)
      list(APPEND globs ${root}/${dir}/*.${ext})
    endforeach()
  endforeach()
  if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB_RECURSE files RELATIVE ${root} ${globs})
  else()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${root} ${globs})
  endif()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

# ---- in the project ----

# Every .cpp of `layer`, as absolute paths.
function(prismora_layer_sources layer out)
  prismora_layered_files(${PROJECT_SOURCE_DIR} cpp files)
  set(sources)
  foreach(file IN LISTS files)
    prismora_layer_of(${file} fileLayer)
    if(fileLayer STREQUAL layer)
      list(APPEND sources ${PROJECT_SOURCE_DIR}/${file})
    endif()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The include check runs whenever a layered file (or the rules) changes, before anything is compiled.
prismora_layered_files(${PROJECT_SOURCE_DIR} "h;hpp;cpp" PRISMORA_LAYERED_FILES)
list(TRANSFORM PRISMORA_LAYERED_FILES PREPEND ${PROJECT_SOURCE_DIR}/)
set(PRISMORA_LAYERS_STAMP ${CMAKE_BINARY_DIR}/layers.stamp)
add_custom_command(
  OUTPUT ${PRISMORA_LAYERS_STAMP}
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${PRISMORA_LAYERS_STAMP}
          -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
  DEPENDS ${PRISMORA_LAYERED_FILES} ${PROJECT_SOURCE_DIR}/cmake/Layers.cmake
          ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
  COMMENT "Checking the includes against the layers (cmake/Layers.cmake)"
  VERBATIM)
add_custom_target(prismora_layers DEPENDS ${PRISMORA_LAYERS_STAMP})

# Makes `target` wait for the include check.
function(prismora_layer_checked target)
  add_dependencies(${target} prismora_layers)
endfunction()
