// prismora: the game. Parses the command line, builds the engine and runs the start-up scene.
#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
  CLI::App cli{"Prismora, a 3D rotation puzzle"};
  bool headless = false;
  long frames = -1;
  cli.add_flag("--headless", headless, "Run without a window or GL context");
  cli.add_option("--frames", frames, "End cleanly after this many frames");
  CLI11_PARSE(cli, argc, argv);
  std::puts("prismora: engine not built yet");
  return 0;
}
