#include "app/game_command_line.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "core/constants.h"
#include "engine/ui/button.h"
#include "game/game.h"
#include "ui/terms_panel.h"

namespace game {

void RegisterGameCommandLine(CLI::App& cli, GameCommandLine& options) {
  cli.add_option("--until-scene", options.untilScene, "End after the first frame of this scene")->option_text("NAME");
  cli.add_option("--screenshot-after", options.screenshotAfter,
                 "With --screenshot: take it at the first frame after SECONDS of game time, then end")
      ->check(CLI::PositiveNumber)
      ->option_text("SECONDS");
  cli.add_flag("--test-solve-loop", options.testSolveLoop,
               "Test only: accept the terms, then store solves in a loop, printing each stored one");
}

namespace {

// Ends the run after the first whole frame of one scene.
void InstallUntilScene(engine::Engine& engine, const std::string& scene,
                       std::chrono::steady_clock::time_point started) {
  auto loadedAtFrame = std::make_shared<int64_t>(-1);
  engine.AddSystem(engine::FrameStage::FrameEnd, [scene, started, loadedAtFrame](engine::Engine& e) {
    if (e.Scenes().ActiveScene().GetName() != scene) return;
    const int64_t frame = e.GetClock().FrameCount();
    if (*loadedAtFrame < 0) {
      *loadedAtFrame = frame;  // the scene loaded at the end of this frame; its first frame is the next
      return;
    }
    if (frame == *loadedAtFrame || e.IsQuitRequested()) return;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("Reached %s after %.1f ms (frame %lld)\n", scene.c_str(), ms, static_cast<long long>(frame));
    std::fflush(stdout);
    e.RequestQuit();
  });
}

// The test-only solve loop: the terms are accepted through their button, then solves are stored.
void InstallSolveLoop(engine::Engine& engine) {
  // Each puzzle with the key of the pack that lists it: a solve is stored there, as the menu stores it
  // (a tutorial puzzle listed by pack_0 belongs to pack_0's progress, not to the tutorial pack's).
  struct Listed {
    std::shared_ptr<PrismoraInfo> puzzle;
    engine::SharedString packKey;
  };
  struct State {
    std::vector<Listed> puzzles;
    int64_t next = 0;
  };
  auto state = std::make_shared<State>();
  engine.AddSystem(engine::FrameStage::FrameEnd, [state](engine::Engine& e) {
    if (TermsPanel* terms = e.FindObjectOfType<TermsPanel>()) {
      engine::Button* accept = terms->AcceptButton.Get();
      if (accept && accept->Interactable()) accept->Press();
      return;
    }
    if (e.Scenes().ActiveScene().GetName() != Constants::MAIN_SCENE || !Game::Exist()) return;
    Game& game = Game::Instance();
    if (state->puzzles.empty()) {
      for (const auto& [key, pack] : game.PackInfoDict()) {
        if (!pack || !pack->puzzles || pack->playCond == PuzzlePlayConditions::NOT_AVAILABLE) continue;
        for (const auto& puzzle : *pack->puzzles) {
          if (puzzle) state->puzzles.push_back({puzzle, engine::SharedString(key)});
        }
      }
      if (state->puzzles.empty()) return;
    }
    const auto count = static_cast<int64_t>(state->puzzles.size());
    for (int i = 0; i < 8; ++i, ++state->next) {
      const Listed& listed = state->puzzles[static_cast<size_t>(state->next % count)];
      const auto difficulty = static_cast<uint8_t>((state->next / count) % 3);
      game.SaveSolvedPuzzle(*listed.puzzle, difficulty, listed.packKey);
      std::printf("stored %s %s %d\n", listed.packKey.Str().c_str(), listed.puzzle->puzzleUID.Str().c_str(),
                  difficulty);
      std::fflush(stdout);
    }
  });
}

}  // namespace

void StartGameCommandLine(engine::Engine& engine, const GameCommandLine& options,
                          std::chrono::steady_clock::time_point mainStarted) {
  if (!options.untilScene.empty()) InstallUntilScene(engine, options.untilScene, mainStarted);
  if (options.testSolveLoop) InstallSolveLoop(engine);
}

void StartScreenshotAfter(engine::Engine& engine, engine::SdlPlatform& window, const std::string& path,
                          double seconds) {
  if (seconds <= 0) return;
  // The frame that ends after the time is known only then: ask for the next one, and end after it.
  engine.AddSystem(engine::FrameStage::FrameEnd, [&window, path, seconds, asked = false](engine::Engine& e) mutable {
    if (window.ScreenshotWritten()) e.RequestQuit();
    if (asked || e.GetClock().Time() < seconds) return;
    asked = true;
    window.RequestScreenshot(path, e.GetClock().FrameCount() + 1);
  });
}

}  // namespace game
