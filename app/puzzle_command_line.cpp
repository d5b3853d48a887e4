/*
 * Opens a single puzzle without the menu and records or replays input. StartPuzzleCommandLine
 * loads the puzzle, registers a scene that builds it, and seeds the random generator for a
 * recording or replay. It returns a Session, which owns the recorder or replayer and is filled
 * with the current puzzle when BuildPuzzleScene runs, so the session must outlive that scene. Once
 * the run is over, CheckEnd tells whether a replay got through all its input. ReadReplay may be
 * called beforehand to load the recording early.
 */
#include "app/puzzle_command_line.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/dev_keys_command_line.h"
#include "app/stored_progress.h"
#include "core/interface_registry.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "fx/shipped_sounds.h"
#include "puzzle/builtin_puzzle.h"
#include "puzzle/custom_puzzle_setup.h"
#include "puzzle/drag_axis_lock.h"
#include "puzzle/hint.h"
#include "puzzle/input_recording.h"
#include "puzzle/prismora.h"
#include "puzzle/puzzle_config.h"
#include "puzzle/puzzle_framing.h"
#include "puzzle/puzzle_links.h"
#include "puzzle/shipped_puzzle.h"

namespace game {

namespace {

constexpr const char* kSceneName = "puzzle-play";
// This name is compared before anything is loaded, so the code-built puzzle needs no shipped
// puzzle files.
constexpr const char* kBuiltinPuzzle = "builtin/rings";
// Leaves the puzzle time to finish what the last input set off: five seconds at 60 frames a
// second.
constexpr int64_t kFramesAfterReplay = 300;

// With --dev-keys, H grants a hint the way the puzzle screen does after a rewarded ad; solves are logged. The first
// hint also shows the hint slider (its object is inactive until then), which follows the puzzle's progress.
class PuzzlePlayKeys : public engine::Component {
 public:
  // Both references are looked up anew in each update, and a null one is skipped.
  engine::Ref<Prismora> Puzzle;
  engine::Ref<engine::Transform> HintPanel;
  int HintsGranted = 0;

 protected:
  void Update() override {
    Prismora* puzzle = Puzzle.Get();
    if (!puzzle || !DevKeysEnabled() || !GetEngine().GetInput().WasKeyPressed(engine::Key::H) || puzzle->IsSolved) {
      return;
    }
    // Counted before the test below, so the first hint leaves the drag axes alone, and the second
    // and later ones also lock the X axis.
    ++HintsGranted;
    puzzle->OnHintAdComplete();
    if (engine::Transform* panel = HintPanel.Get()) panel->GetGameObject().SetActive(true);
    if (HintsGranted >= 2) puzzle->LockAxisForHint(EDragAxisLock::X);
    engine::Log::Infof("Hint {} granted; progress {:.3f}", HintsGranted, puzzle->GetSolutionProgress());
  }
};

// Without the root manager, the session answers for the puzzle on screen (the hint slider asks).
struct Session : PuzzleCommandLineSession, ICurrentPuzzle {
  // At most one of these two is set, and neither when the run does not record or replay.
  std::unique_ptr<InputRecorder> recorder;
  std::unique_ptr<InputReplayer> replayer;
  engine::Engine* engine = nullptr;
  // 0 means that no quit system was added and the destructor has nothing to remove.
  engine::SystemId quitSystem = 0;
  // Stays empty until BuildPuzzleScene has initialised a puzzle, so CurrentPrismora can return
  // null.
  engine::Ref<Prismora> current;
  Provision<ICurrentPuzzle> provision{*this};
  // Succeeds without a replay or after a finished one. A run stopped at frame 500 with the next
  // input due at frame 620 fails and names both frames.
  engine::Status CheckEnd(const engine::Engine& e) const override {
    if (!replayer || replayer->IsDone()) return {};
    return engine::Failure("the replay ended at frame " + std::to_string(e.GetClock().FrameCount()) +
                           " before its input at frame " + std::to_string(replayer->NextFrame()));
  }
  // The quit system holds a bare pointer to the replayer. The destructor's body runs before the
  // members are destroyed, so the system is gone before the replayer is.
  ~Session() override {
    if (quitSystem) engine->RemoveSystem(quitSystem);
  }
  Prismora* CurrentPrismora() const override { return current.Get(); }
};

engine::RectTransform& UiRect(engine::Scene& scene, const char* name, engine::Transform* parent, glm::vec2 anchorMin,
                              glm::vec2 anchorMax, glm::vec2 size, glm::vec2 anchored) {
  return engine::RectTransform::Place(scene.CreateObject(name, parent), anchorMin, anchorMax, size, anchored);
}

// The puzzle screen's hint slider: a read-only bar near the bottom of a canvas, driven by a Hint. The
// bar's object starts inactive; the first granted hint shows it. Nothing in it takes the pointer, so
// drags reach the puzzle.
engine::Transform& BuildHintSlider(engine::Scene& scene) {
  engine::GameObject& canvasObject = scene.CreateObject("PuzzleCanvas");
  engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.SetMatchWidthOrHeight(0.5f);
  engine::RectTransform& bar =
      UiRect(scene, "HintSlider", &canvas.GetTransform(), {0.5f, 0}, {0.5f, 0}, {800, 40}, {0, 90});
  auto& back = bar.GetGameObject().AddComponent<engine::Image>();
  back.SetColor({0.25f, 0.25f, 0.3f, 0.9f});
  back.SetShape(engine::ImageShape::RoundedRectangle);
  // Half the bar's height of 40, which makes its ends half circles.
  back.SetCornerRadius(20);
  back.SetRaycastTarget(false);
  engine::Slider& slider = bar.GetGameObject().AddComponent<engine::Slider>();
  // Anchored to the bar's corners with no extra size, so the fill starts out covering the whole
  // bar; the slider then sizes it by its value.
  engine::RectTransform& fill = UiRect(scene, "Fill", &bar, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& fillImage = fill.GetGameObject().AddComponent<engine::Image>();
  fillImage.SetColor({0.95f, 0.75f, 0.25f, 1});
  fillImage.SetShape(engine::ImageShape::RoundedRectangle);
  fillImage.SetCornerRadius(20);
  fillImage.SetRaycastTarget(false);
  slider.SetFillRect(&fill);
  slider.SetInteractable(false);
  engine::ColorBlock colors;
  colors.disabledColor = engine::Color::White();  // a read-only bar keeps its look
  slider.SetColors(colors);
  slider.SetValue(0);
  bar.GetGameObject().AddComponent<Hint>().HintSlider = &slider;
  // Done last, once the slider and its Hint are wired up, so that PuzzlePlayKeys only has to
  // activate the object.
  bar.GetGameObject().SetActive(false);
  return bar;
}

// The puzzle to open: the code-built one, or a copy of a shipped template.
Prismora* MakePuzzle(engine::Engine& engine, const std::shared_ptr<ShippedPuzzle>& shipped,
                     std::shared_ptr<PrismoraInfo>& info) {
  // `info` is handed back beside the puzzle. For a shipped puzzle it is set even when the copy
  // failed, so the caller has to test the returned pointer, not `info`.
  if (!shipped) {
    BuiltinPuzzle puzzle = BuildBuiltinPuzzle(engine);
    info = puzzle.info;
    return puzzle.prismora;
  }
  const engine::Result<Prismora*> prismora = InstantiateShippedPuzzle(engine, *shipped);
  if (!prismora) engine::Log::Error("Puzzle: " + prismora.Error());
  info = shipped->info;
  return prismora ? *prismora : nullptr;
}

void BuildPuzzleScene(engine::Scene& scene, const PuzzleCommandLine& options,
                      const std::shared_ptr<ShippedPuzzle>& shipped, Session& session) {
  engine::Engine& engine = scene.GetEngine();
  engine::GameObject& camera = scene.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.GetTransform().SetPosition({0, 0, -10});
  engine::Camera& view = camera.AddComponent<engine::Camera>();
  view.SetBackgroundColor({0.12f, 0.12f, 0.16f, 1});
  // Orthographic, so that the pieces close into the picture whatever their depth when it is solved.
  view.SetOrthographic(true);
  // The picture takes nearly three quarters of the view's smaller side, in any window shape.
  auto& framing = camera.AddComponent<PuzzleFraming>();
  view.SetOrthographicSize(framing.HalfHeightFor(view.Aspect()));

  // The game's sounds and music, as in the main scene: the puzzle's connect and success sounds reach it.
  const std::filesystem::path contentDir =
      options.contentDir.empty() ? DefaultContentDir() : std::filesystem::path(options.contentDir);
  InstantiateShippedSoundManager(engine, contentDir);

  // The progress of a game run, so the puzzle plays as it would from the menu.
  const int solved = StoredSolvedCount(engine, contentDir);
  const IPuzzleConfig& config = GetPuzzleConfig();
  const std::shared_ptr<FloatTriple> precision = config.GetSolutionPrecision();
  engine::Log::Infof(
      "Puzzle: {} solved in the stored progress; drag coefficient {}, medium solution count {}, check every {} s, "
      "fast under {} s, precision ({}, {}, {})",
      solved, config.GetDragSettings().deltaCoef, config.GetNormalDifficultySolutionCount(),
      config.GetSolutionCheckFreq(), config.GetFastSolutionSec(), precision->x, precision->y, precision->z);

  std::shared_ptr<PrismoraInfo> info;
  Prismora* prismora = MakePuzzle(engine, shipped, info);
  if (!prismora) return;
  // The option's range of 0 to 2 makes the narrowing cast lossless. If Init fails, the scene keeps
  // its camera and sounds but gets no hint keys or slider, and the session has no current puzzle.
  if (!prismora->Init(info, static_cast<uint8_t>(options.difficulty), solved, options.selfSolvable,
                      options.tutorLock)) {
    return;
  }
  // As the root manager does for a record with a depth setup.
  if (info->puzzleSetup) prismora->GetGameObject().AddComponent<CustomPuzzleSetup>();
  session.current = prismora;
  prismora->EventOnPuzzleSolve.Add([](const std::shared_ptr<PrismoraInfo>&, bool fast, uint8_t difficulty) {
    engine::Log::Infof("Puzzle solved (fast: {}, difficulty {})", fast, difficulty);
  });
  prismora->EventOnPuzzleSolveEnd.Add(
      [](const std::shared_ptr<PrismoraInfo>&, bool, uint8_t) { engine::Log::Info("Puzzle completion ended"); });
  // Reached only with an initialised puzzle, so the keys never start out with an empty reference.
  auto& keys = scene.CreateObject("PuzzlePlayKeys").AddComponent<PuzzlePlayKeys>();
  keys.Puzzle = prismora;
  keys.HintPanel = &BuildHintSlider(scene);
}

}  // namespace

void RegisterPuzzleCommandLine(CLI::App& cli, PuzzleCommandLine& options) {
  // A CLI11 validator returns an error text, or an empty string to accept. Only an empty name is
  // refused here; whether the puzzle exists shows when StartPuzzleCommandLine loads it.
  cli.add_option("--puzzle", options.puzzle, "Open one puzzle (PACK/PUZZLE) without the menu")
      ->check(CLI::Validator(
          [](std::string& value) {
            return value.empty() ? std::string("a puzzle is named PACK/PUZZLE") : std::string();
          },
          "PACK/PUZZLE"))
      ->option_text("PACK/PUZZLE");
  cli.add_option("--difficulty", options.difficulty, "Difficulty of --puzzle: 0 easy, 1 medium, 2 hard")
      ->check(CLI::Range(0, 2))
      ->option_text("0|1|2");
  cli.add_option("--tutor-lock", options.tutorLock, "Tutorial lock mode of --puzzle (0 none, 1 X, 2 Y, 3 XY)")
      ->check(CLI::Range(0, 3))
      ->option_text("0-3");
  cli.add_option(
         "--content", options.contentDir,
         "Shipped content folder for --puzzle (default: the build's content, or the installed one beside the game)")
      ->option_text("DIR");
  cli.add_flag("--self-solvable", options.selfSolvable, "Open --puzzle as a self-solving demonstration");
  auto* record =
      cli.add_option("--record", options.record, "Write the pointer and key input to FILE (not with --replay)")
          ->option_text("FILE");
  auto* replay = cli.add_option("--replay", options.replay, "Play back input recorded with --record")
                     ->check(CLI::ExistingFile)
                     ->option_text("FILE");
  // Giving both options is a parse error, so a run cannot record its own replay.
  record->excludes(replay);
}

// Returns true when there is nothing to read or the recording is already loaded, so a second call
// does not read the file again. False means that the reason has been printed.
bool ReadReplay(PuzzleCommandLine& options) {
  if (options.replay.empty() || options.replayRecording) return true;
  engine::Result<InputRecording> recording = LoadInputRecording(options.replay);
  if (!recording) {
    std::fprintf(stderr, "prismora: cannot read the input recording %s: %s\n", options.replay.c_str(),
                 recording.Error().c_str());
    return false;
  }
  options.replayRecording = std::make_shared<InputRecording>(std::move(*recording));
  return true;
}

std::unique_ptr<PuzzleCommandLineSession> StartPuzzleCommandLine(engine::Engine& engine,
                                                                 const PuzzleCommandLine& options, bool headless,
                                                                 int64_t frames, std::string& sceneName) {
  // Made even when no option asks for anything, because a null result means failure to the caller.
  auto session = std::make_unique<Session>();
  session->engine = &engine;
  if (!options.puzzle.empty()) {
    std::shared_ptr<ShippedPuzzle> shipped;
    if (options.puzzle != kBuiltinPuzzle) {
      const std::filesystem::path contentDir =
          options.contentDir.empty() ? DefaultContentDir() : std::filesystem::path(options.contentDir);
      auto loaded = LoadShippedPuzzle(contentDir, options.puzzle);
      if (!loaded) {
        std::fprintf(stderr, "prismora: cannot open the puzzle %s: %s\n", options.puzzle.c_str(),
                     loaded.Error().c_str());
        return nullptr;
      }
      shipped = std::move(*loaded);
      engine::Log::Info("Puzzle " + options.puzzle + " from " + contentDir.string());
    }
    Session* owner = session.get();
    // The scene function keeps its own copies of the options and the shared puzzle, so it does not
    // depend on this call's arguments. The session is held as a bare pointer, since sharing
    // ownership would clash with the unique_ptr returned.
    engine.RegisterScene(kSceneName, [options, shipped, owner](engine::Scene& scene) {
      BuildPuzzleScene(scene, options, shipped, *owner);
    });
    // Changed only when a puzzle was asked for; otherwise the caller's scene name stands, and
    // recording or replay applies to that scene.
    sceneName = kSceneName;
  }
  if (!options.replay.empty()) {
    // `options` is const, so a recording that has not been loaded yet is read into a copy.
    PuzzleCommandLine read = options;
    if (!read.replayRecording && !ReadReplay(read)) return nullptr;
    // The generator restarts from the seed kept in the recording, so random draws can repeat those
    // of the recorded run.
    engine::Random::InitState(read.replayRecording->seed);
    session->replayer = std::make_unique<InputReplayer>(engine, *read.replayRecording, /*applyScreen=*/headless);
    // Only a headless run with a negative `frames` ends itself this way; a window or a given frame
    // count leaves the end to others.
    if (headless && frames < 0) {
      InputReplayer* replayer = session->replayer.get();
      session->quitSystem = engine.AddSystem(engine::FrameStage::FrameEnd, [replayer](engine::Engine& e) {
        // Both conditions must hold. With the last input at frame 1200, the run asks to quit from
        // frame 1500 on.
        if (replayer->IsDone() && e.GetClock().FrameCount() >= replayer->LastFrame() + kFramesAfterReplay)
          e.RequestQuit();
      });
    }
  } else if (!options.record.empty()) {
    // A fresh seed for each recording, given to both the generator and the recorder so that a
    // replay can start from the same state.
    const uint32_t seed = std::random_device{}();
    engine::Random::InitState(seed);
    session->recorder = std::make_unique<InputRecorder>(engine, options.record, seed);
    // Tested at once, so an output file that cannot be written ends the start instead of losing
    // the input of a whole run.
    if (!session->recorder->ok()) {
      std::fprintf(stderr, "prismora: cannot write the input recording %s\n", options.record.c_str());
      return nullptr;
    }
  }
  return session;
}

}  // namespace game
