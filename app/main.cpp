// prismora: the game. Parses the command line, builds the engine and runs the start-up scene.
//
//   prismora [--headless] [--frames N] [--screenshot OUT.png] [--scene NAME] [--data-dir DIR]
//            [--language en|ru] [--safe-area PRESET] [--list-notifications] [--realtime] [--server URL]
//            [--offline] [--ads SETTINGS] [--analytics-url URL] [--dev-keys] [--autoplay]
//            [--autoplay-puzzles N] [--daily [YYYY-MM-DD]] [--date YYYY-MM-DD] [FILE]
//
// Without --scene (or another option that picks a scene) the game starts: the start-up scene "Startup"
// of the shipped content brings the managers up, asks a new player to accept the terms and loads "Main"
// (game/game.h). `--scene NAME` starts a demo scene instead (core-demo, triangle-demo, ui-demo, ads-demo); the
// start-up's own options are in app/game_command_line.h.
//
// `--server URL` and `--offline` choose the content server (app/content_command_line.h); `--ads` and
// `--analytics-url` set the test ad network and the analytics collector (app/ads_command_line.h).
// The game opens an SDL window with an OpenGL ES 3.0 context (engine/platform/sdl_platform.h) and runs on
// the real clock. `--headless` runs without a window or GL on a fixed 1/60 s clock, so a headless run is
// repeatable. Without a display (neither DISPLAY nor WAYLAND_DISPLAY set, and no SDL_VIDEODRIVER chosen)
// a run that is not --headless says so and ends with exit code 3, as it does when SDL cannot start its
// video at all. `--version` prints "prismora <version>" (the project's version, set by the build).
// `--realtime` keeps a run on the fixed clock in step with the wall clock (app/realtime_pace.h).
// `--frames N` ends cleanly after N frames; without it the game runs until the window is closed.
// `--screenshot OUT.png` writes what the window shows at the end of the last frame (frame N, 5 when
// --frames is not given); without a display it renders with SDL's offscreen (EGL) driver.
// A frame that would show what the window shows already is not drawn (render on demand);
// `--draw-every-frame` draws them all, for comparisons. `--max-fps N` caps the frame rate (default: the
// display's refresh rate, 60 when unknown); the window presents with vsync where it holds, else the
// frames are paced. `--window-size WxH` opens the window at that size; otherwise it opens portrait within
// 90 % of the display's usable height, where the player left it last time (the place is remembered in
// the data folder), and a screenshot run opens 540 x 960.
// `--overdraw` shows, in place of each frame, how many times its pixels were written, and logs the
// average (engine/render/overdraw_view.h).
// `--daily [DATE]` prints the puzzle of the day and ends; `--date` fixes the game's today
// (app/daily_command_line.h).
// `--data-dir DIR` keeps every file of the run under DIR (DIR/data, DIR/cache). `--language`,
// `--safe-area` and `--list-notifications`: app/platform_command_line.h.
// Exit codes: 0 clean end, 1 unknown scene, 2 bad arguments, 3 no window or GL context (or the
// screenshot could not be written), 4 an exception nothing else caught (printed; exceptions inside a
// frame's callbacks are logged there and the game goes on, engine/core/guarded_call.h), 5 a replay that
// ended before all its input was fed, 7 the game is already running on the same data folder (one game per
// data folder, engine/platform/instance_lock.h: said on stderr and in the log, and in a message box for
// a player's windowed run). A second start with a FILE hands the file to the running game instead
// (engine/platform/file_inbox.h) and ends with 0, or with 7 when it cannot be handed on.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>

#include "app/ads_command_line.h"
#include "app/autoplay.h"
#include "app/content_command_line.h"
#include "app/daily_command_line.h"
#include "app/dev_keys_command_line.h"
#include "app/file_chooser_command_line.h"
#include "app/game_command_line.h"
#include "app/own_puzzle_command_line.h"
#include "app/platform_command_line.h"
#include "app/puzzle_command_line.h"
#include "app/realtime_pace.h"
#include "app/template_preview_command_line.h"
#include "content/server_manager.h"
#include "core/constants.h"
#include "demo/particles_demo.h"
#include "demo/triangle_demo.h"
#include "demo/ui_demo_scene.h"
#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/platform/browser_main_loop.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/file_inbox.h"
#include "engine/platform/instance_lock.h"
#include "engine/platform/sdl_platform.h"
#include "engine/platform/stop_signals.h"
#include "engine/platform/window_placement.h"
#include "game/game_scenes.h"
#include "game/own_files.h"
#include "puzzle/shipped_puzzle.h"
#include "services/test_ad_network.h"
#include "settings/shipped_content.h"

#ifndef PRISMORA_VERSION
#error "PRISMORA_VERSION is set by the build (cmake/Install.cmake)"
#endif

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
  engine::demo::RegisterTriangleDemo(engine);
  engine::RegisterUiDemoScene(engine.Scenes());
  engine::RegisterParticlesDemoScene(engine);
  engine::RegisterTestAdDemoScene(engine);
}

// "396x880" as a window size (each side 64 to 16384), or nullopt.
std::optional<glm::ivec2> ParseWindowSize(const std::string& text) {
  int width = 0, height = 0;
  char x = 0, rest = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &rest) != 3 || (x != 'x' && x != 'X')) {
    return std::nullopt;
  }
  if (width < 64 || height < 64 || width > 16384 || height > 16384) return std::nullopt;
  return glm::ivec2(width, height);
}

// The file that remembers the window's place and size, in the persistent data folder.
std::filesystem::path WindowPlacementFile(const std::string& dataDir) {
  engine::DataFolders folders;
  if (!dataDir.empty()) folders.SetRoot(dataDir);
  return folders.PersistentDataPath() / engine::kWindowPlacementFile;
}

bool HasDisplay() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// Everything the command line sets.
struct Options {
  bool headless = false;
  int64_t frames = -1;
  std::string sceneName = game::Constants::STARTUP_SCENE;
  std::string dataDir;
  std::string screenshot;
  bool realtime = false;
  int maxFps = 0;
  bool overdraw = false;
  std::string windowSize;
  bool drawEveryFrame = false;
  game::PlatformCommandLine platform;        // --language, --safe-area, --list-notifications
  game::ContentCommandLine content;          // --server, --offline
  game::PuzzleCommandLine puzzle;            // --puzzle, --record, --replay (puzzle/puzzle_command_line.h)
  game::TemplatePreviewCommandLine preview;  // --ui-template (app/template_preview_command_line.h)
  game::AdsCommandLine ads;                  // --ads, --analytics-url (app/ads_command_line.h)
  game::GameCommandLine startup;       // --until-scene, --screenshot-after, --test-solve-loop (app/game_command_line.h)
  game::AutoplayCommandLine autoplay;  // --autoplay, --autoplay-puzzles (app/autoplay.h)
  bool devKeys = false;                // --dev-keys (app/dev_keys_command_line.h)
  game::OwnPuzzleCommandLine own;      // --add-picture, --import, --export-puzzle (app/own_puzzle_command_line.h)
  game::DailyCommandLine daily;        // --daily, --date (app/daily_command_line.h)
  std::string openFile;                // FILE: a picture or puzzle file to open
  bool chooseFile = false;             // --choose-file (app/file_chooser_command_line.h)
};

// An exit code when the run ends at the step that gives it; none when it goes on.
using EarlyExit = std::optional<int>;

void AddOptions(CLI::App& cli, Options& options) {
  cli.set_version_flag("--version", "prismora " PRISMORA_VERSION, "Print the version and exit");
  cli.add_flag("--headless", options.headless, "Run without a window or GL context");
  cli.add_flag("--realtime", options.realtime,
               "Keep a fixed-clock run (headless, --record, --replay) at the wall clock's pace");
  cli.add_option("--frames", options.frames, "End cleanly after N frames")->option_text("N");
  cli.add_option("--screenshot", options.screenshot, "Write what the window shows after the last frame as a PNG")
      ->option_text("FILE");
  cli.add_option("--scene", options.sceneName, "Scene to start with (default: Startup, the game)")->option_text("NAME");
  cli.add_option("--data-dir", options.dataDir,
                 "Keep the game's files under DIR (DIR/data, DIR/cache) instead of the XDG data and cache folders")
      ->option_text("DIR");
  cli.add_option("--max-fps", options.maxFps,
                 "At most N frames per second, 1 to 1000 (default: the display's refresh rate, 60 if unknown)")
      ->check(CLI::Range(1, 1000))
      ->option_text("N");
  cli.add_flag("--overdraw", options.overdraw,
               "Show and log how many times each pixel is written per frame, instead of the picture");
  cli.add_option(
         "--window-size", options.windowSize,
         "Open the window at W x H pixels, e.g. 1280x720 (default: 540x960 fitted to the display, or as it was left)")
      ->option_text("WxH")
      ->check(CLI::Validator(
          [](std::string& value) {
            return ParseWindowSize(value) ? std::string() : "expected WIDTHxHEIGHT, e.g. 396x880";
          },
          "WIDTHxHEIGHT"));
  cli.add_flag("--draw-every-frame", options.drawEveryFrame,
               "Draw every frame, also those that would show what is on screen already (for comparisons)");
  game::RegisterPlatformCommandLine(cli, options.platform);
  game::RegisterContentCommandLine(cli, options.content);
  game::RegisterPuzzleCommandLine(cli, options.puzzle);
  game::RegisterTemplatePreviewCommandLine(cli, options.preview);
  game::RegisterAdsCommandLine(cli, options.ads);
  game::RegisterGameCommandLine(cli, options.startup);
  game::RegisterAutoplayCommandLine(cli, options.autoplay);
  game::RegisterDevKeysCommandLine(cli, options.devKeys);
  game::RegisterOwnPuzzleCommandLine(cli, options.own);
  game::RegisterDailyCommandLine(cli, options.daily);
  game::RegisterFileChooserCommandLine(cli, options.chooseFile);
  cli.add_option("FILE", options.openFile,
                 "A picture or puzzle file (.prismora) to open; handed to the game when it runs already")
      ->option_text("FILE");
}

// Parses the command line into `options` and applies what acts before the engine exists.
EarlyExit ParseCommandLine(int argc, char** argv, Options& options) {
  CLI::App cli{"Prismora, a 3D rotation puzzle"};
  AddOptions(cli, options);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int code = cli.exit(error);  // prints the help, or what was wrong
    return code == 0 ? 0 : 2;
  }
  if (options.platform.listNotifications) return game::ListNotifications(options.dataDir);
  game::ApplyDevKeysCommandLine(options.devKeys);
  game::ApplyContentCommandLine(options.content, options.puzzle.contentDir);
  if (!game::ApplyDailyCommandLine(options.daily)) return 2;
  if (options.daily.Asked()) {
    // The answer comes from what the game holds: no window, nothing sent.
    options.headless = true;
    options.screenshot.clear();
    options.sceneName = game::kDailyScene;
    game::ServerManager::SetNoServer(true);
  }

  if (!options.screenshot.empty()) {
    if (options.headless) {
      std::fprintf(stderr, "prismora: --screenshot needs a window; it cannot be combined with --headless\n");
      return 2;
    }
    if (options.frames <= 0 && options.startup.screenshotAfter < 0) options.frames = 5;
  }
  return std::nullopt;
}

// One game per data folder: the lock is held until the process ends. Ends the run (7) when another game
// holds it.
EarlyExit LockTheDataFolder(const Options& options, engine::InstanceLock& instanceLock) {
  engine::DataFolders folders;
  if (!options.dataDir.empty()) folders.SetRoot(options.dataDir);
  instanceLock = engine::InstanceLock::Acquire(folders.PersistentDataPath());
  if (instanceLock.GetOutcome() == engine::InstanceLock::Outcome::HeldByAnother && !options.openFile.empty()) {
    // A second start with a file (a double-click on a puzzle file): the running game opens it.
    const engine::Result<std::filesystem::path> handed =
        engine::HandToInbox(folders.PersistentDataPath(), std::filesystem::absolute(options.openFile));
    if (handed) {
      const std::string text = "Prismora is already running on " + folders.PersistentDataPath().string() + ": " +
                               options.openFile + " is handed to it.";
      engine::Log::Info(text + " (" + handed->string() + ")");
      std::printf("prismora: %s\n", text.c_str());
      return 0;
    }
    const std::string text = "Prismora is already running on " + folders.PersistentDataPath().string() + ", and " +
                             options.openFile + " could not be handed to it: " + handed.Error();
    engine::Log::Error(text);
    std::fprintf(stderr, "prismora: %s\n", text.c_str());
    return 7;
  }
  if (instanceLock.GetOutcome() == engine::InstanceLock::Outcome::HeldByAnother) {
    const std::string text =
        "Prismora is already running on " + folders.PersistentDataPath().string() + "; this second start ends here.";
    engine::Log::Error(text);
    std::fprintf(stderr, "prismora: %s\n", text.c_str());
    const bool playersRun = !options.headless && HasDisplay() && options.screenshot.empty() && options.frames < 0 &&
                            !options.autoplay.autoplay && options.startup.untilScene.empty();
    if (playersRun) engine::ShowMessageBox("Prismora", "Prismora is already running.");
    return 7;
  }
  if (!instanceLock.IsHeld()) engine::Log::Warning("The data folder cannot be locked: " + instanceLock.Error());
  return std::nullopt;
}

// The window of a run that is not headless (none for a headless one), or why there is none.
engine::Result<std::unique_ptr<engine::SdlPlatform>> OpenWindow(const Options& options,
                                                                const game::InputRecording* replay) {
  if (options.headless) return std::unique_ptr<engine::SdlPlatform>();
  if (!HasDisplay()) {
    if (options.screenshot.empty()) {
      // A window was asked for and there is nowhere to show it: say so rather than run unseen.
      return engine::Failure(
          "no display found (DISPLAY and WAYLAND_DISPLAY are not set). Run it on a desktop, or pass --headless to "
          "run without a window");
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);  // render without a display
  }
  engine::WindowDesc windowDesc;
  windowDesc.maxFps = options.maxFps;
  windowDesc.drawEveryFrame = options.drawEveryFrame;
  windowDesc.overdrawView = options.overdraw;
  if (const std::optional<glm::ivec2> size = ParseWindowSize(options.windowSize)) {
    windowDesc.width = size->x;
    windowDesc.height = size->y;
  } else if (replay) {  // the screen the input was recorded on
    windowDesc.width = replay->screenSize.x;
    windowDesc.height = replay->screenSize.y;
  } else if (options.screenshot.empty()) {
    // A player's window: fitted to the display, where it was left last time. Screenshots keep the
    // plain size so that they are the same on every machine.
    windowDesc.fitToDisplay = true;
    windowDesc.placementFile = WindowPlacementFile(options.dataDir).string();
  }
  // While recording, game time follows real time: fixed steps of one frame period, paced from the start.
  windowDesc.paceFromStart = !options.puzzle.record.empty();
  return engine::SdlPlatform::Create(windowDesc);
}

// The engine's platform and clock. Headless runs and recordings step a fixed clock (a recording in a
// window by its frame period, which the pacer holds to real time); a replay steps the clock its recording
// was made with.
engine::EngineDesc DescribeEngine(const Options& options, std::unique_ptr<engine::SdlPlatform> window,
                                  const game::InputRecording* replay) {
  const engine::SdlPlatform* sdl = window.get();
  const double step =
      replay ? replay->step : (sdl && !options.puzzle.record.empty() ? 1.0 / sdl->FrameRate() : 1.0 / 60.0);
  const bool fixedClock = options.headless || options.puzzle.NeedsFixedClock();
  return engine::EngineDesc{
      .platform = window ? std::unique_ptr<engine::Platform>(std::move(window)) : engine::MakeHeadlessPlatform(),
      .clock = fixedClock ? engine::Clock::Fixed(step) : engine::Clock::Real()};
}

// Sets the engine up for the run: its services, its scenes, and the start-up's routines.
void PrepareEngine(engine::Engine& engine, Options& options, engine::SdlPlatform* sdl,
                   std::chrono::steady_clock::time_point mainStarted) {
  // A run on the fixed clock repeats to the frame: no frame passes while a worker loads or decodes.
  if (engine.GetClock().IsFixed()) engine.Routines().SetBlockOnWorkers(true);
  if (sdl) engine.GetInput().SetScreenSize(sdl->DrawableSize());  // known before the first frame (a recording notes it)
  if (!options.dataDir.empty()) engine.Service<engine::DataFolders>().SetRoot(options.dataDir);
  game::ApplyPlatformCommandLine(engine, options.platform, options.headless);
  game::ApplyAdsCommandLine(engine, options.ads);
  engine::QuitOnStopSignal(engine);

  RegisterDemoScenes(engine);
  if (!options.puzzle.contentDir.empty()) game::ShippedContent::SetFolder(options.puzzle.contentDir);
  game::RegisterGameScenes(engine, game::ShippedContent::Folder());
  game::StartGameCommandLine(engine, options.startup, mainStarted);
  game::RegisterDailyScene(engine, options.daily);
  // A file named on the command line is opened as a dropped one; files a second start hands on arrive
  // in the inbox.
  if (!options.openFile.empty()) engine.GetPlatform().QueueDroppedFile(std::filesystem::absolute(options.openFile));
  engine.Service<engine::FileInbox>();
  game::StartOwnFiles(engine);
  game::StartFileChooserCommandLine(engine, options.chooseFile);
}

// What a run keeps while its frames go on: on the desktop for the length of Run; on the web past main's
// return, since the browser drives the frames (engine/platform/browser_main_loop.h).
struct GameRun {
  Options options;
  engine::InstanceLock instanceLock;
  std::unique_ptr<engine::Engine> engine;
  engine::SdlPlatform* sdl = nullptr;
  std::shared_ptr<game::Autoplay> autoplay;
  std::unique_ptr<game::PuzzleCommandLineSession> puzzleSession;
};

// Starts what the command line asks for and loads the first scene; the exit code when that fails: 2 when
// a puzzle, replay or preview asked for cannot start, 1 for an unknown first scene.
EarlyExit StartRun(GameRun& run) {
  engine::Engine& engine = *run.engine;
  Options& options = run.options;
  run.autoplay = game::StartAutoplay(engine, options.autoplay);
  if (run.sdl && !options.screenshot.empty()) {
    game::StartScreenshotAfter(engine, *run.sdl, options.screenshot, options.startup.screenshotAfter);
  }
  if (options.realtime && engine.GetClock().IsFixed()) game::KeepInStepWithTheWallClock(engine);
  run.puzzleSession =
      game::StartPuzzleCommandLine(engine, options.puzzle, options.headless, options.frames, options.sceneName);
  if (!run.puzzleSession) return 2;
  if (!game::StartTemplatePreview(engine, options.preview, options.puzzle.contentDir, options.sceneName)) return 2;
  game::StartContentPhase(engine, options.puzzle.puzzle, options.sceneName);
  if (!engine.LoadScene(options.sceneName)) return 1;
  return std::nullopt;
}

// The exit code of a run whose frames have ended, and the engine closed.
int FinishRun(GameRun& run) {
  const Options& options = run.options;
  int exitCode = game::DailyExitCode();
  if (const int code = game::AutoplayExitCode(run.autoplay); code != 0) exitCode = code;
  if (const engine::Status ended = run.puzzleSession->CheckEnd(*run.engine); !ended) {
    std::fprintf(stderr, "prismora: %s\n", ended.Error().c_str());
    exitCode = 5;
  }
  if (run.sdl && !options.screenshot.empty() && !run.sdl->ScreenshotWritten()) {
    std::fprintf(stderr, "prismora: the screenshot %s was not written\n", options.screenshot.c_str());
    exitCode = 3;
  }
  run.puzzleSession.reset();
  run.autoplay.reset();
  run.engine.reset();
  engine::AudioDevice::Close();
  return exitCode;
}

int Run(int argc, char** argv) {
  const auto mainStarted = std::chrono::steady_clock::now();
  engine::InstallStopSignalHandlers();
  auto run = std::make_unique<GameRun>();
  Options& options = run->options;
  if (const EarlyExit early = ParseCommandLine(argc, argv, options)) return *early;
  if (const EarlyExit early = LockTheDataFolder(options, run->instanceLock)) return *early;
  {
    engine::DataFolders folders;
    if (!options.dataDir.empty()) folders.SetRoot(options.dataDir);
    const std::filesystem::path contentDir = options.puzzle.contentDir.empty()
                                                 ? game::DefaultContentDir()
                                                 : std::filesystem::path(options.puzzle.contentDir);
    if (const auto code = game::RunOwnPuzzleCommandLine(options.own, folders.PersistentDataPath(), contentDir,
                                                        options.headless ? options.openFile : std::string())) {
      return *code;
    }
  }
  if (!game::ReadReplay(options.puzzle)) return 2;
  const game::InputRecording* replay = options.puzzle.replayRecording.get();

  engine::Result<std::unique_ptr<engine::SdlPlatform>> window = OpenWindow(options, replay);
  if (!window) {
    std::fprintf(stderr, "prismora: %s\n", window.Error().c_str());
    return 3;
  }
  run->sdl = window->get();
  if (run->sdl && !options.screenshot.empty() && options.startup.screenshotAfter < 0) {
    run->sdl->RequestScreenshot(options.screenshot, options.frames);
  }

  run->engine = std::make_unique<engine::Engine>(DescribeEngine(options, std::move(*window), replay));
  PrepareEngine(*run->engine, options, run->sdl, mainStarted);
  if (const EarlyExit early = StartRun(*run)) {
    run->engine.reset();
    engine::AudioDevice::Close();
    return *early;
  }
#ifdef __EMSCRIPTEN__
  // The browser runs the frames from here on; main returns at once and the run lives on the heap.
  run->engine->GetClock().RestartFrameTimer();
  auto frames = std::make_shared<int64_t>(0);
  GameRun* live = run.release();
  engine::RunFramesFromBrowser(
      [live, frames] {
        if (live->options.frames >= 0 && *frames >= live->options.frames) return false;
        if (!live->engine->RunFrame()) return false;
        ++*frames;
        return true;
      },
      [live] {
        const std::unique_ptr<GameRun> ended(live);
        const int exitCode = FinishRun(*ended);
        std::fprintf(stderr, "prismora: the run ended (exit code %d)\n", exitCode);
      });
  return 0;
#else
  run->engine->Run(options.frames);
  return FinishRun(*run);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "prismora: stopped by an unexpected error: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "prismora: stopped by an unexpected error\n");
  }
  return 4;
}
