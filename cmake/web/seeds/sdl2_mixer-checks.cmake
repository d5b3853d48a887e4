# Configure-check results of sdl2_mixer under emscripten 3.1.6 (build-libs.sh WRITE_SEEDS).
