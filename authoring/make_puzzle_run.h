// The `make-puzzle` command's flow, kept in the library so tests can run it: read the picture, make the
// puzzle, write its files, report. Every failure (a picture that is not a PNG, is empty or fully
// transparent, a bad UID, a file that cannot be written) is reported on `err` as one line starting
// "make-puzzle: " and leaves no output file behind.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "authoring/puzzle_maker.h"

namespace game {

struct MakePuzzleRequest {
  std::filesystem::path input;      // the picture
  std::filesystem::path out = ".";  // folder of the outputs
  std::filesystem::path preview;    // the preview PNG; empty: <out>/<uid>_preview.png
  std::string bundlePrefix;         // folder prefix of the printed bundle.json entries
  MakePuzzleOptions options;
};

// 0 on success (the files written and listed on `out` with the bundle.json entries to add), 1 on failure.
int RunMakePuzzle(const MakePuzzleRequest& request, std::ostream& out, std::ostream& err);

}  // namespace game
