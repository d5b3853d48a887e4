// Test support for tests that run the built game (build/app/prismora) as a separate process and read what
// it printed.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/testing/temp_dir.h"

namespace game_run_test {

inline const std::string kGame = PRISMORA_BINARY_DIR "/app/prismora";

struct GameRun {
  int code = -1;       // the exit code; -1 when the game did not exit by itself
  std::string output;  // stdout and stderr, in the order written
};

// Runs `environment kGame arguments` through the shell (`environment` may be empty or an `env ...`
// prefix) and waits for it. Sanitizer builds: Mesa keeps driver allocations until exit; only those are
// suppressed (tests/lsan.supp).
inline GameRun RunGame(const std::string& environment, const std::string& arguments) {
  const engine::testing::TempDir logDir("prismora-game-log");
  const std::string log = (logDir.Path() / "log.txt").string();
  const std::string command =
      environment + " LSAN_OPTIONS=suppressions=" PRISMORA_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0 " + kGame +
      " " + arguments + " >" + log + " 2>&1";
  const int status = std::system(command.c_str());
  GameRun run;
  run.code = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  std::ifstream file(log);
  std::stringstream text;
  text << file.rdbuf();
  run.output = text.str();
  return run;
}

}  // namespace game_run_test
