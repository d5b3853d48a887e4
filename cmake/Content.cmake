# Makes the content build part of every build:
# `prismora-content build` turns assets/ into ${CMAKE_BINARY_DIR}/content/ (shipped settings streams,
# the settings index, the bundles and the game's own privacy notice from assets/privacy). It reruns whenever a file under assets/ or the tool changes; the
# tool itself rewrites only the outputs whose bytes changed.

file(GLOB_RECURSE PRISMORA_ASSET_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set(PRISMORA_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)
set(PRISMORA_CONTENT_STAMP ${PRISMORA_CONTENT_DIR}/.build-stamp)
add_custom_command(
  OUTPUT ${PRISMORA_CONTENT_STAMP}
  COMMAND prismora-content build --assets ${PROJECT_SOURCE_DIR}/assets --out ${PRISMORA_CONTENT_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${PRISMORA_CONTENT_STAMP}
  DEPENDS prismora-content ${PRISMORA_ASSET_FILES}
  COMMENT "Building content into ${PRISMORA_CONTENT_DIR}"
  VERBATIM)
add_custom_target(prismora_content ALL DEPENDS ${PRISMORA_CONTENT_STAMP})

# The tool's tests run the tool itself, so building them builds it (the tests folder is added after
# this file, hence the deferred call).
function(prismora_tool_test_dependencies)
  if(TARGET prismora_tools_tests)
    add_dependencies(prismora_tools_tests prismora-content)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL prismora_tool_test_dependencies)
