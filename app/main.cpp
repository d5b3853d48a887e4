// prismora: the game. Parses the command line, builds the engine and runs the start-up scene.
//
//   prismora [--headless] [--frames N] [--scene NAME] [--data-dir DIR]
//
// Without a window backend the engine runs headless (no window, no GL), on a fixed 1/60 s clock so a
// headless run is repeatable. `--frames N` ends cleanly after N frames; without it the game runs until
// it asks to quit. Exit code 0 on a clean end, 1 when the start-up scene is unknown.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace {

// "core-demo": one object turning about y, and a routine that reports once a second.
class DemoSpinner : public engine::Component {
 protected:
  void Start() override { StartRoutine(ReportRoutine()); }
  void Update() override {
    GetTransform().Rotate({0.0f, 90.0f * static_cast<float>(GetEngine().GetClock().DeltaTime()), 0.0f});
  }

 private:
  engine::Routine ReportRoutine() {
    for (;;) {
      co_await engine::WaitForSeconds{1.0};
      engine::Log::Infof("core-demo: t={:.2f}s, y={:.1f}", GetEngine().GetClock().Time(),
                         GetTransform().EulerAngles().y);
    }
  }
};

void RegisterDemoScenes(engine::Engine& engine) {
  engine.RegisterScene("core-demo",
                       [](engine::Scene& scene) { scene.CreateObject("Spinner").AddComponent<DemoSpinner>(); });
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Prismora, a 3D rotation puzzle"};
  bool headless = false;
  int64_t frames = -1;
  std::string sceneName = "core-demo";
  std::string dataDir;
  cli.add_flag("--headless", headless, "Run without a window or GL context");
  cli.add_option("--frames", frames, "End cleanly after this many frames");
  cli.add_option("--scene", sceneName, "Scene to start with")->capture_default_str();
  cli.add_option("--data-dir", dataDir, "Persistent data folder (default: the platform's data folder)");
  CLI11_PARSE(cli, argc, argv);

  // No window backend is linked in yet: every run is headless.
  headless = true;
  engine::EngineDesc desc{.platform = engine::MakeHeadlessPlatform(),
                          .clock = headless ? engine::Clock::Fixed(1.0 / 60.0) : engine::Clock::Real()};
  engine::Engine engine(std::move(desc));
  if (!dataDir.empty()) engine::Log::Info("Data folder: " + dataDir);

  RegisterDemoScenes(engine);
  if (!engine.LoadScene(sceneName)) return 1;
  engine.Run(frames);
  return 0;
}
