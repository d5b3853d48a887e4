// Emscripten's <limits.h> (musl) defines PAGE_SIZE as a macro, which breaks any member or constant of
// that name (engine/ui/glyph_atlas.h). Nothing in the game needs the macro: drop it.
#pragma once
#include_next <limits.h>
#undef PAGE_SIZE
