// The content phase of start-up: the configuration, bundle and localization managers' start routines
// (content/content_startup.h) on the built content, in a fresh engine each time over a data folder that
// already holds the persistent copies (a later start). Three servers: none reachable (a loopback port
// where nothing listens: the requests fail at once), the development server answering "same md5" for
// everything (the tool serving a freshly published tree), and --offline (no request at all).
// Frames are stepped back to back, so the figure is the phase's own time, not a frame rate's.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "content/config_manager.h"
#include "content/content_startup.h"
#include "content/server_manager.h"
#include "engine/platform/data_folders.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/loopback.h"
#include "engine/testing/temp_dir.h"
#include "settings/shipped_content.h"

namespace {

const std::string kBinary = PRISMORA_BINARY_DIR;

// `prismora-content serve` of a freshly published tree, for the run of one benchmark.
struct DevServer {
  engine::testing::TempDir tree{"prismora-bench-published"};
  int port = engine::testing::FreeLoopbackPort();
  pid_t pid = -1;
  DevServer() {
    const std::string tool = kBinary + "/tools/prismora-content";
    if (std::system((tool + " publish " + tree.Path().string() + " >/dev/null 2>&1").c_str()) != 0) return;
    pid = fork();
    if (pid == 0) {
      if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
      const std::string root = tree.Path().string(), portText = std::to_string(port);
      execl(tool.c_str(), tool.c_str(), "serve", root.c_str(), "--port", portText.c_str(), nullptr);
      _exit(127);
    }
    engine::testing::WaitForLoopbackPort(port, 5);
  }
  ~DevServer() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/api/"; }
};

enum class Server { UNREACHABLE, SAME_MD5, OFFLINE };

void RunPhase(benchmark::State& state, Server kind) {
  std::unique_ptr<DevServer> dev;
  if (kind == Server::SAME_MD5) dev = std::make_unique<DevServer>();
  game::ShippedContent::SetFolder(kBinary + "/content");
  game::ServerManager::SetOffline(kind == Server::OFFLINE);
  game::ServerManager::SetServerUrlOverride(
      dev ? dev->Url() : "http://127.0.0.1:" + std::to_string(engine::testing::FreeLoopbackPort()) + "/api/");
  engine::testing::TempDir data("prismora-bench-data");
  for (auto _ : state) {
    engine::HeadlessHarness harness;
    harness.GetEngine().Service<engine::DataFolders>().SetRoot(data.Path());
    engine::GameObject& owner = harness.GetEngine().CreateObject("Bench");
    auto& component = owner.AddComponent<game::ContentStartup>();
    const engine::RoutineHandle handle = component.StartRoutine(game::ContentStartup::RunContentPhaseRoutine());
    while (component.IsRoutineRunning(handle)) harness.StepFrame();
  }
  game::ServerManager::SetOffline(false);
  game::ServerManager::SetServerUrlOverride("");
}

void BM_ContentPhaseServerUnreachable(benchmark::State& state) { RunPhase(state, Server::UNREACHABLE); }
void BM_ContentPhaseServerSameMd5(benchmark::State& state) { RunPhase(state, Server::SAME_MD5); }
void BM_ContentPhaseOffline(benchmark::State& state) { RunPhase(state, Server::OFFLINE); }
BENCHMARK(BM_ContentPhaseServerUnreachable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContentPhaseServerSameMd5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContentPhaseOffline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
