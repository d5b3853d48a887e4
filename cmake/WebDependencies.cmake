# The web build's dependencies (emscripten; scripts/web configures it): the same target names as
# cmake/Dependencies.cmake, so the libraries' CMakeLists stay as they are. The compiled libraries come
# from PRISMORA_WEB_DEPS (scripts/web-libs builds them from third_party/) and the ports in emscripten's
# cache; the header-only ones from Debian's packages, through a folder of links so /usr/include itself
# (the host's C library) never reaches the compiler.
set(PRISMORA_WEB_DEPS "" CACHE PATH "Prefix of the web build's libraries (scripts/web-libs)")
set(PRISMORA_WEB_CONTENT "" CACHE PATH "The content folder the page preloads (a desktop build's content/)")
if(NOT EXISTS "${PRISMORA_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "PRISMORA_WEB_DEPS (${PRISMORA_WEB_DEPS}) holds no libraries: build them with scripts/web")
endif()
execute_process(COMMAND em-config CACHE OUTPUT_VARIABLE PRISMORA_EM_CACHE OUTPUT_STRIP_TRAILING_WHITESPACE)
set(PRISMORA_EM_LIBS ${PRISMORA_EM_CACHE}/sysroot/lib/wasm32-emscripten)
set(PRISMORA_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${PRISMORA_HOST_HEADERS})
foreach(dir glm nlohmann CLI fmt spdlog tweeny stb)
  if(NOT EXISTS ${PRISMORA_HOST_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${PRISMORA_HOST_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()

function(prismora_web_library name file)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${file})
endfunction()
prismora_web_library(SDL2::SDL2 ${PRISMORA_WEB_DEPS}/lib/libSDL2.a)
# SDL2's own folder first: emscripten's system path holds SDL 1.x headers of the same names.
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${PRISMORA_WEB_DEPS}/include/SDL2 ${PRISMORA_WEB_DEPS}/include)
prismora_web_library(prismora_web_freetype ${PRISMORA_EM_LIBS}/libfreetype.a)
prismora_web_library(prismora_web_harfbuzz ${PRISMORA_EM_LIBS}/libharfbuzz.a)
prismora_web_library(SDL2_ttf::SDL2_ttf ${PRISMORA_WEB_DEPS}/lib/libSDL2_ttf.a)
target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE SDL2::SDL2 prismora_web_harfbuzz prismora_web_freetype)
prismora_web_library(SDL2_mixer::SDL2_mixer ${PRISMORA_WEB_DEPS}/lib/libSDL2_mixer.a)
target_link_libraries(SDL2_mixer::SDL2_mixer INTERFACE SDL2::SDL2)
prismora_web_library(ZLIB::ZLIB ${PRISMORA_EM_LIBS}/libz.a)
prismora_web_library(PkgConfig::LIBZIP ${PRISMORA_WEB_DEPS}/lib/libzip.a)
target_link_libraries(PkgConfig::LIBZIP INTERFACE ZLIB::ZLIB)
target_include_directories(PkgConfig::LIBZIP SYSTEM INTERFACE ${PRISMORA_WEB_DEPS}/include)
prismora_web_library(SQLite::SQLite3 ${PRISMORA_WEB_DEPS}/lib/libsqlite3.a)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE ${PRISMORA_WEB_DEPS}/include)
# Qhull's re-entrant library: the picture cut's triangulation (authoring/delaunay.cpp).
prismora_web_library(Qhull::qhull_r ${PRISMORA_WEB_DEPS}/lib/libqhull_r.a)
target_include_directories(Qhull::qhull_r SYSTEM INTERFACE ${PRISMORA_WEB_DEPS}/include)

# Header-only libraries, the standard library's gaps in emscripten 3.1.6's libc++ 13 (web/compat/), and
# exceptions, which the game throws and emscripten leaves off by default.
add_library(prismora_web_headers INTERFACE)
target_include_directories(prismora_web_headers SYSTEM INTERFACE ${PROJECT_SOURCE_DIR}/web/compat
  ${PRISMORA_HOST_HEADERS} ${PRISMORA_HOST_HEADERS}/stb)
target_compile_definitions(prismora_web_headers INTERFACE FMT_HEADER_ONLY)
target_compile_options(prismora_web_headers INTERFACE -fexceptions -Wno-deprecated-experimental-coroutine)
target_link_options(prismora_web_headers INTERFACE -fexceptions)
foreach(name spdlog::spdlog fmt::fmt glm::glm nlohmann_json::nlohmann_json CLI11::CLI11)
  add_library(${name} ALIAS prismora_web_headers)
endforeach()
# stb_image / stb_image_write: Debian's libstb.so is the host's; their implementations compiled here.
file(WRITE ${CMAKE_BINARY_DIR}/stb_impl.c
  "#define STB_IMAGE_IMPLEMENTATION\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image.h>\n#include <stb_image_write.h>\n")
add_library(stb STATIC ${CMAKE_BINARY_DIR}/stb_impl.c)
target_include_directories(stb SYSTEM PRIVATE ${PRISMORA_HOST_HEADERS}/stb)
# Provided by the browser (WebGL 2 through emscripten's GL), or not used on the web.
foreach(name PkgConfig::GLES PkgConfig::EGL SDL2_image::SDL2_image CURL::libcurl PkgConfig::SYSTEMD)
  string(MAKE_C_IDENTIFIER ${name} id)
  add_library(prismora_web_none_${id} INTERFACE)
  add_library(${name} ALIAS prismora_web_none_${id})
endforeach()

# The page: WebGL 2 only, memory that grows, emscripten_fetch, IndexedDB-backed folders; SDL 2.26's audio
# needs two JavaScript helpers that emscripten 3.1.6 does not include by itself (named in a file, since
# their "$" does not survive the build's quoting). The browser runs the main loop
# (engine/platform/browser_main_loop.h), so main() returns while the game goes on.
add_link_options(-sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"IDBFS\",\"ENV\",\"addRunDependency\",\"removeRunDependency\"]"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library-funcs.json")

# The game's executable on the web: the shaders and the content the start needs preloaded into prismora.data.
function(prismora_web_game target)
  target_link_options(${target} PRIVATE "--preload-file=${PROJECT_SOURCE_DIR}/assets/shaders@/shaders"
    "--preload-file=${PRISMORA_WEB_CONTENT}@/content" "--exclude-file=*.build-stamp"
    # The packs' bundles after pack_0 (which the tutorial shows from) are not preloaded: the game fetches
    # them from the site (--bundles) when a pack is opened, and caches them, as a phone does from the
    # content server (docs/web.md).
    "--exclude-file=*/bundles/pack_[1-9]*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PRISMORA_WEB_CONTENT}/.build-stamp)
endfunction()
