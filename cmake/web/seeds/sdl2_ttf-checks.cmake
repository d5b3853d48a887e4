# Configure-check results of sdl2_ttf under emscripten 3.1.6 (build-libs.sh WRITE_SEEDS).
set(LIBC_IS_GLIBC "" CACHE INTERNAL "")
