/*
 * Parsing sets only the caller's flag; the static PuzzleUI::DevKeys changes when
 * ApplyDevKeysCommandLine copies it over.
 */
#include "app/dev_keys_command_line.h"

#include "flow/puzzle_ui.h"

namespace game {

void RegisterDevKeysCommandLine(CLI::App& cli, bool& enabled) {
  cli.add_flag("--dev-keys", enabled, "Development keys: H grants a hint as a watched ad would");
}

void ApplyDevKeysCommandLine(bool enabled) { PuzzleUI::DevKeys = enabled; }

bool DevKeysEnabled() { return PuzzleUI::DevKeys; }

}  // namespace game
