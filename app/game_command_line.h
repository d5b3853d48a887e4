// The game's own options around the start-up.
//
//   prismora [--content DIR] [--data-dir DIR]          the game: the start-up scene, then "Main"
//   prismora --until-scene NAME                        ends after the first frame of scene NAME, printing
//                                                      "Reached <NAME> after <ms> ms (frame <N>)" (since
//                                                      main began; N counts the frames from the first)
//   prismora --screenshot OUT.png --screenshot-after SECONDS
//                                                      takes the screenshot at the first frame after that
//                                                      much game time (whatever the frame rate), then ends
//   prismora --headless --data-dir DIR --test-solve-loop
//       test only: accepts the terms through the accept button, then, once "Main" runs, stores solves
//       in a loop (every puzzle of the catalogue in turn, the difficulty rising each round) and prints
//       "stored <pack> <puzzle> <difficulty>" on stdout after each save has returned.
#pragma once

#include <CLI/CLI.hpp>
#include <chrono>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/sdl_platform.h"

namespace game {

struct GameCommandLine {
  std::string untilScene;
  double screenshotAfter = -1;  // seconds; negative: not asked
  bool testSolveLoop = false;
};

void RegisterGameCommandLine(CLI::App& cli, GameCommandLine& options);

// Installs the --until-scene and --test-solve-loop systems on `engine`.
void StartGameCommandLine(engine::Engine& engine, const GameCommandLine& options,
                          std::chrono::steady_clock::time_point mainStarted);

// With --screenshot-after: asks `window` for the screenshot `path` once the time has passed, and ends the
// run when it is written.
void StartScreenshotAfter(engine::Engine& engine, engine::SdlPlatform& window, const std::string& path, double seconds);

}  // namespace game
