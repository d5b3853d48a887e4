// prismora-content: authoring and publishing tool for the game's content.
//
// Exit codes: 0 success (also --help and --version), 1 a command that failed, with one line
// "prismora-content: <command>: <why>" on stderr (tools/tool_failure.h), 2 a usage error (an unknown
// command or option, a missing or malformed argument), printed with a pointer to --help.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "content/locale_text.h"
#include "tools/content_commands.h"
#include "tools/make_puzzle_command.h"
#include "tools/nrbf_command.h"

#ifndef PRISMORA_VERSION
#error "PRISMORA_VERSION is set by the build (cmake/Install.cmake)"
#endif

namespace {

int Run(int argc, char** argv) {
  CLI::App cli{"Prismora content tool: build, index, publish and serve the game's content"};
  cli.set_version_flag("--version", "prismora-content " PRISMORA_VERSION, "Print the version and exit");
  cli.require_subcommand(1);
  game::RegisterNrbfCommand(cli);
  game::RegisterContentCommands(cli);
  game::RegisterMakePuzzleCommand(cli);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::RuntimeError& failed) {
    return failed.get_exit_code();  // the command has said why
  } catch (const CLI::ParseError& error) {
    const int code = cli.exit(error);  // prints the help, the version, or what was wrong
    return code == 0 ? 0 : 2;
  }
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
    std::fprintf(stderr, "prismora-content: stopped by an unexpected error: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "prismora-content: stopped by an unexpected error\n");
  }
  return 1;
}
