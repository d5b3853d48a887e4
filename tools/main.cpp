// prismora-content: authoring and publishing tool for the game's content.
#include <CLI/CLI.hpp>

#include "tools/content_commands.h"
#include "tools/make_puzzle_command.h"
#include "tools/nrbf_command.h"

int main(int argc, char** argv) {
  CLI::App cli{"Prismora content tool: build, index, publish and serve the game's content"};
  cli.require_subcommand(1);
  game::RegisterNrbfCommand(cli);
  game::RegisterContentCommands(cli);
  game::RegisterMakePuzzleCommand(cli);
  CLI11_PARSE(cli, argc, argv);
  return 0;
}
