// The game's device options: stand-ins for what a phone would tell the game, and a look at the schedule
// of local notifications.
//
//   prismora [--language en|ru] [--safe-area none|notch|notch-home|landscape-notch]
//   prismora --list-notifications [--data-dir DIR]
//
// `--language` replaces the device's language (engine/platform/device_language.h); `--safe-area`
// simulates a phone's cut-outs, painted black over the window (engine/platform/safe_area.h);
// `--list-notifications` prints the scheduled notifications of the data folder, soonest first, and ends.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "engine/core/engine.h"

namespace game {

struct PlatformCommandLine {
  std::string language;  // "" : the device's
  std::string safeArea = "none";
  bool listNotifications = false;
};

void RegisterPlatformCommandLine(CLI::App& cli, PlatformCommandLine& options);

// `--list-notifications`: prints the schedule kept under `dataDir` ("" : the default data folder).
int ListNotifications(const std::string& dataDir);

// Sets the device services of `engine` from the options. A windowed run (a player's) also starts the
// notifications service, so reminders that fall due while it runs are shown; headless runs are tests
// and tools.
void ApplyPlatformCommandLine(engine::Engine& engine, const PlatformCommandLine& options, bool headless);

}  // namespace game
