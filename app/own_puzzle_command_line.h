// The command line of the player's own puzzles (content/own_puzzles.h). Each runs on its own and ends the
// run, with or without --headless:
//
//   prismora --add-picture FILE               cut a PNG or JPEG picture into a puzzle of "My pictures"
//   prismora --import FILE | prismora --headless FILE.prismora   add a puzzle file
//   prismora --export-puzzle PACK/PUZZLE OUT.prismora  write a shipped or own puzzle as a puzzle file
//
// `--add-picture` prints the cut's progress ("Cutting FILE: 40%") and logs "Added picture FILE as
// PACK/PUZZLE" once the puzzle is stored; `--import` logs "Added puzzle PACK/PUZZLE from FILE". A refused
// picture or file prints the reason and exits 1 with nothing stored.
#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct OwnPuzzleCommandLine {
  std::string addPicture;
  std::string importFile;
  std::vector<std::string> exportPuzzle;  // PACK/PUZZLE OUT
};

void RegisterOwnPuzzleCommandLine(CLI::App& cli, OwnPuzzleCommandLine& options);

// The exit code when the command line asked for one of these (0 done, 1 refused); none when it did not.
// `headlessFile` is the FILE argument of a headless run: a puzzle file is imported as with --import (a
// run with a window opens FILE in the game instead, as a dropped file).
std::optional<int> RunOwnPuzzleCommandLine(const OwnPuzzleCommandLine& options, const std::filesystem::path& dataDir,
                                           const std::filesystem::path& contentDir, const std::string& headlessFile);

}  // namespace game
