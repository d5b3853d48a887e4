// `prismora-content make-puzzle IN.png --uid NAME [--pieces N] [--out DIR] ...`: a picture into a puzzle.
//
// Writes into DIR (default "."): "<uid>_Obj.template.json" (the puzzle template), "<uid>.mesh.json" (the
// whole-picture mesh, also the gallery thumbnail) and "<uid>_preview.png" (the assembled picture, drawn on
// the CPU, for the author to judge; --preview PATH puts it elsewhere). Then it prints the entries to add
// to the pack's bundle.json. A picture that is not a PNG, is empty or fully transparent is refused with
// a message and nothing is written. How the picture is cut: authoring/puzzle_maker.h.
// Exit 0 on success, 1 on failure with the reason on stderr.
#pragma once

#include <CLI/CLI.hpp>

namespace game {

void RegisterMakePuzzleCommand(CLI::App& app);

}  // namespace game
