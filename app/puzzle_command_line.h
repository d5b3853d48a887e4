// The game's puzzle options: open one puzzle without the menu, and record or replay the input.
//
//   prismora --puzzle PACK/PUZZLE [--difficulty 0|1|2] [--tutor-lock 0..3] [--self-solvable]
//            [--record FILE | --replay FILE]
//
// `--puzzle` loads the scene "puzzle-play" with that puzzle: dragging (or the arrow keys) turns it, H
// grants a hint as the puzzle screen would (the first: mess off and roll free; from the second on also
// the upright turn and the X lock), and the solve plays the completion and the effects. PACK/PUZZLE
// is a puzzle of the shipped content (puzzle/shipped_puzzle.h; `--content DIR` names the content folder)
// or "builtin/rings", the code-built puzzle (puzzle/builtin_puzzle.h). The first hint also shows the
// hint slider on a canvas, which then follows the puzzle's nearness to its solution.
// `--record FILE` writes the pointer and key input with frame numbers (puzzle/input_recording.h);
// `--replay FILE` feeds it back. Both run on the fixed 1/60 s clock with the recorded random seed, so a
// replay, headless or in a window, reproduces the session exactly. A headless replay without --frames
// ends 300 frames after its last event.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "engine/core/engine.h"

namespace game {

struct PuzzleCommandLine {
  std::string puzzle;      // PACK/PUZZLE; empty: not asked
  std::string contentDir;  // shipped content; empty: DefaultContentDir()
  int difficulty = 0;
  int tutorLock = 0;
  bool selfSolvable = false;
  std::string record;
  std::string replay;

  // Recording and replaying need the fixed clock.
  bool NeedsFixedClock() const { return !record.empty() || !replay.empty(); }
};

// Adds the options above to `cli`, filling `options` when it parses.
void RegisterPuzzleCommandLine(CLI::App& cli, PuzzleCommandLine& options);

// What StartPuzzleCommandLine set up; keep it alive while the engine runs.
class PuzzleCommandLineSession {
 public:
  virtual ~PuzzleCommandLineSession() = default;
};

// Registers the "puzzle-play" scene and starts recording or replaying. When --puzzle was given,
// `sceneName` becomes "puzzle-play". Returns null (after printing why) when the options cannot be
// served: an unknown or unreadable puzzle, or a recording that cannot be read or written.
std::unique_ptr<PuzzleCommandLineSession> StartPuzzleCommandLine(engine::Engine& engine,
                                                                 const PuzzleCommandLine& options, bool headless,
                                                                 int64_t frames, std::string& sceneName);

}  // namespace game
