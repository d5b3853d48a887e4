// prismora-content: authoring and publishing tool for the game's content.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "content/locale_text.h"
#include "tools/content_commands.h"
#include "tools/make_puzzle_command.h"
#include "tools/nrbf_command.h"

namespace {

int Run(int argc, char** argv) {
  CLI::App cli{"Prismora content tool: build, index, publish and serve the game's content"};
  cli.require_subcommand(1);
  game::RegisterNrbfCommand(cli);
  game::RegisterContentCommands(cli);
  game::RegisterMakePuzzleCommand(cli);
  CLI11_PARSE(cli, argc, argv);
  return 0;
}

}  // namespace

// What escapes a command is printed and ends the tool with status 1.
int main(int argc, char** argv) {
  // The interface templates name the game's LocaleText; the build decodes them.
  game::LocaleText::Register();
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "prismora-content: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "prismora-content: stopped by an unexpected error\n");
  }
  return 1;
}
