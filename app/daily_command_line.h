// The puzzle of the day on the command line.
//
//   prismora --daily [YYYY-MM-DD] [--data-dir DIR]   prints the puzzle of that date (default: today's
//                                                    local date) as "PACK/PUZZLE DIFFICULTY" (0 easy,
//                                                    1 medium, 2 hard) and ends; exit code 1 when the
//                                                    game ships no daily candidates
//   prismora --date YYYY-MM-DD                       the game takes that date as today for its puzzle of
//                                                    the day and the streak (for tests and trying it)
//
// `--daily` answers from the same choice the menu shows: the catalogue the game holds (shipped, and the
// copy stored in the data folder), the schedule stored there when there is one, else the rule. It sends
// nothing to the content server (it runs as --offline and --headless).
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "engine/core/engine.h"

namespace game {

inline constexpr const char* kDailyScene = "daily-puzzle";

struct DailyCommandLine {
  CLI::Option* daily = nullptr;  // --daily, given or not
  std::string dailyDate;         // its date, "" for today
  std::string date;              // --date
  bool Asked() const { return daily && daily->count() > 0; }
};

void RegisterDailyCommandLine(CLI::App& cli, DailyCommandLine& options);
// Applies --date; true unless a date does not read (said on stderr).
bool ApplyDailyCommandLine(const DailyCommandLine& options);
// Registers the scene that answers --daily.
void RegisterDailyScene(engine::Engine& engine, const DailyCommandLine& options);
// The exit code of a --daily run (0 before it ran).
int DailyExitCode();

}  // namespace game
