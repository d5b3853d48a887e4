// Autoplay: plays the game through the real pointer path, as a driver for tests and for a demo.
//
//   prismora --autoplay [--autoplay-puzzles N]
//
// Each frame it looks at what is on screen, as a player would, and acts with pointer events fed into the
// engine's input: it accepts the terms, plays the tutorial (its next button, each guided puzzle dragged
// within its lock), closes pop-ups it does not need (the rate-us dialog), confirms the difficulty dialog,
// taps the gallery button of the next puzzle when the gallery shows it (else the menu's Play button),
// drags the puzzle to a solution and goes on from the result by its button. To plan a drag it reads the
// puzzle's orientation and its solution, as a player reads the picture (app/autoplay_drag.h); it never
// calls into the game to solve.
//
// Each solve it makes is logged "Autoplay solved <pack>/<puzzle> at <difficulty>, <t> s of game time from
// the start" once the game has stored it (the line is written once the store's write has landed in its
// file; a write the store keeps for later, while another program holds it, is logged when it lands). The
// tutorial's guided puzzles count.
// Once N puzzles are solved (default 3) and the menu shows, it ends the run; the exit code is then 0.
// With 0 a returning player's run ends at the menu, a newcomer's after the tutorial.
//
// With --autoplay-dialogs it first tours the dialogs once the menu shows: the settings (each switch off
// and on again, the language to the other one, the rate-us dialog from there with a star, then
// closed; the menu in the other language; the settings again and the language back), and the difficulty dialog of a
// solved puzzle, closed without choosing. Each tap is logged. A run that makes With --autoplay-medium the first puzzle
// it plays from the menu is a solved one, replayed at medium (it taps medium in the difficulty dialog); the newcomer's
// way to a first medium solve (docs/performance.md).
//
// With --autoplay-daily the first puzzle it plays from the menu is today's, opened by a tap on the daily
// tile at the top of the gallery.
//
// Every few frames it checks the texts on screen (app/text_watch.h): a raw string id or a text of the other
// language is logged as a warning. A run that makes
// no progress for `kStuckSeconds` of game time (and a minute of wall time) ends with exit code 6 and says where it
// stood.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>

#include "engine/core/engine.h"

namespace game {

struct AutoplayCommandLine {
  bool autoplay = false;
  int puzzles = 3;
  bool dialogs = false;
  bool medium = false;  // --autoplay-medium
  bool daily = false;   // --autoplay-daily
};

void RegisterAutoplayCommandLine(CLI::App& cli, AutoplayCommandLine& options);

class Autoplay;

// Starts the driver when --autoplay is given (null otherwise). It must outlive the run.
std::shared_ptr<Autoplay> StartAutoplay(engine::Engine& engine, const AutoplayCommandLine& options);
// The exit code the driver asks for: 0 while running or after a clean end, 6 when it got stuck.
int AutoplayExitCode(const std::shared_ptr<Autoplay>& autoplay);

}  // namespace game
