# Every dependency is a Debian package installed by scripts/bootstrap.
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(spdlog REQUIRED CONFIG)
find_package(fmt REQUIRED CONFIG)
find_package(glm REQUIRED CONFIG)
find_package(nlohmann_json REQUIRED CONFIG)
find_package(CLI11 REQUIRED CONFIG)
find_package(OpenSSL REQUIRED)  # the tests check the own MD5 and Base64 against it, and serve HTTPS
find_package(ZLIB REQUIRED)  # the pictures' size check (engine/render/picture_limits.h)
find_package(GTest REQUIRED CONFIG)
if(PRISMORA_BENCH)
  find_package(benchmark REQUIRED CONFIG)
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
# Asset bundle archives (engine/assets) and the development content server (tools/).
# (pkg-config: the Debian libzip CMake package also wants the zip command-line tools)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# The desktop's file chooser through xdg-desktop-portal on the session bus (engine/platform/file_chooser).
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
# Delaunay triangulation for the puzzle authoring tools (authoring/): re-entrant libqhull_r.
find_package(Qhull REQUIRED CONFIG)
# HTTP requests and the preferences store (engine/platform).
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
