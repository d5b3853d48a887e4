// `--dev-keys`: keys for development, off in a player's game.
//
// With it, H grants a hint as a watched rewarded ad would: on the puzzle screen of the game
// (flow/puzzle_ui.h) and in the `--puzzle` scene (app/puzzle_command_line.h).
#pragma once

#include <CLI/CLI.hpp>

namespace game {

// Adds --dev-keys to `cli`; `enabled` is set when it parses.
void RegisterDevKeysCommandLine(CLI::App& cli, bool& enabled);
// Switches the development keys on or off for the run.
void ApplyDevKeysCommandLine(bool enabled);
// Whether --dev-keys was given (false until ApplyDevKeysCommandLine).
bool DevKeysEnabled();

}  // namespace game
