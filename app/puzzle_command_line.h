// The game's puzzle options: open one puzzle without the menu, and record or replay the input.
//
//   prismora --puzzle PACK/PUZZLE [--difficulty 0|1|2] [--tutor-lock 0..3] [--self-solvable]
//            [--record FILE | --replay FILE]
//
// `--puzzle` loads the scene "puzzle-play" with that puzzle: dragging (or the arrow keys) turns it, H
// (with --dev-keys) grants a hint as the puzzle screen would (the first: mess off and roll free; from the second on
// also the upright turn and the X lock), and the solve plays the completion and the effects. PACK/PUZZLE is a puzzle of
// the shipped content (puzzle/shipped_puzzle.h; `--content DIR` names the content folder) or "builtin/rings", the
// code-built puzzle (puzzle/builtin_puzzle.h). The first hint also shows the hint slider on a canvas, which then
// follows the puzzle's nearness to its solution. The scene carries the game's SoundManager from the shipped content
// (fx/shipped_sounds.h): music, and the puzzle's connect and success sounds.
// `--record FILE` writes the pointer and key input with frame numbers, the screen size and the clock
// step (puzzle/input_recording.h); `--replay FILE` feeds it back. A recording runs on a fixed clock whose
// step is the window's frame period, with the frames paced to real time, so game time follows real
// time; a replay runs on the recorded step, with the recorded random seed and (headless, or as the
// window's size) the recorded screen size, so it reproduces the session exactly. A headless replay
// without --frames ends 300 frames after its last event; a replay whose run ends before all its input
// was fed is an error (CheckEnd).
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/result.h"
#include "puzzle/input_recording.h"

namespace game {

struct PuzzleCommandLine {
  std::string puzzle;      // PACK/PUZZLE; empty: not asked
  std::string contentDir;  // shipped content; empty: DefaultContentDir()
  int difficulty = 0;
  int tutorLock = 0;
  bool selfSolvable = false;
  std::string record;
  std::string replay;
  std::shared_ptr<InputRecording> replayRecording;  // --replay, once ReadReplay has read it

  // Recording and replaying need the fixed clock.
  bool NeedsFixedClock() const { return !record.empty() || !replay.empty(); }
};

// Adds the options above to `cli`, filling `options` when it parses. An empty --puzzle is a usage error.
void RegisterPuzzleCommandLine(CLI::App& cli, PuzzleCommandLine& options);

// Reads the --replay recording into `options.replayRecording`, so that the window and the clock can be
// made to its screen size and step. False (after printing why) when it cannot be read; true without
// --replay.
bool ReadReplay(PuzzleCommandLine& options);

// What StartPuzzleCommandLine set up; keep it alive while the engine runs.
class PuzzleCommandLineSession {
 public:
  virtual ~PuzzleCommandLineSession() = default;
  // After the run: fails with why it cannot count as done (a replay that ended before all its input was
  // fed).
  virtual engine::Status CheckEnd(const engine::Engine& engine) const = 0;
};

// Registers the "puzzle-play" scene and starts recording or replaying. When --puzzle was given,
// `sceneName` becomes "puzzle-play". Returns null (after printing why) when the options cannot be
// served: an unknown or unreadable puzzle, or a recording that cannot be read or written.
std::unique_ptr<PuzzleCommandLineSession> StartPuzzleCommandLine(engine::Engine& engine,
                                                                 const PuzzleCommandLine& options, bool headless,
                                                                 int64_t frames, std::string& sceneName);

}  // namespace game
