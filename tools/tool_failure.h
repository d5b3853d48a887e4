// How a prismora-content command reports a failure: one line "prismora-content: <command>: <why>" on
// stderr and exit code 1 (tools/main.cpp), the same form for every command.
#pragma once

#include <CLI/CLI.hpp>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace game {

// Prints "prismora-content: `command`: `why`" to stderr.
void ReportToolFailure(std::string_view command, std::string_view why);

// A subcommand callback running `body` (returning engine::Status): a failure, or what the body throws,
// is reported for `command` and ends the tool with exit code 1.
template <class F>
std::function<void()> ToolCommand(std::string command, F body) {
  return [command = std::move(command), body] {
    engine::Status done;
    try {
      done = body();
    } catch (const std::exception& e) {
      done = engine::Failure(e.what());
    }
    if (!done) {
      ReportToolFailure(command, done.Error());
      throw CLI::RuntimeError(1);
    }
  };
}

}  // namespace game
