/*
 * Opens a single puzzle from the command line and records or replays its input. The options are
 * first bound to the parser, which fills them; starting then checks them, registers a scene and
 * hands back a session. That session owns the recorder or replayer, so the caller has to keep it
 * while the engine runs. A null session means that the reason has already been printed to stderr.
 */
#include "puzzle/puzzle_command_line.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/render/camera.h"
#include "puzzle/builtin_puzzle.h"
#include "puzzle/custom_puzzle_setup.h"
#include "puzzle/drag_axis_lock.h"
#include "puzzle/input_recording.h"
#include "puzzle/prismora.h"
#include "puzzle/puzzle_links.h"

namespace game {

namespace {

constexpr const char* kSceneName = "puzzle-play";
constexpr const char* kBuiltinPuzzle = "builtin/rings";
// Frames a headless replay runs past its last frame before quitting. At 60 frames a second this is
// 5 seconds, longer than the 2 seconds of the completion tweens.
constexpr int64_t kFramesAfterReplay = 300;

// H grants a hint the way the puzzle screen does after a rewarded ad; solves are logged.
class PuzzlePlayKeys : public engine::Component {
 public:
  engine::Ref<Prismora> Puzzle;
  int HintsGranted = 0;

 protected:
  void Update() override {
    Prismora* puzzle = Puzzle.Get();
    if (!puzzle || !GetEngine().GetInput().WasKeyPressed(engine::Key::H) || puzzle->IsSolved) return;
    ++HintsGranted;
    puzzle->OnHintAdComplete();
    // The first hint leaves the axes alone; the second and each later one asks for the X lock.
    if (HintsGranted >= 2) puzzle->LockAxisForHint(EDragAxisLock::X);
    engine::Log::Infof("Hint {} granted; progress {:.3f}", HintsGranted, puzzle->GetSolutionProgress());
  }
};

struct Session : PuzzleCommandLineSession {
  std::unique_ptr<InputRecorder> recorder;
  std::unique_ptr<InputReplayer> replayer;
  engine::Engine* engine = nullptr;
  engine::SystemId quitSystem = 0;
  // The quit system holds a raw pointer to the replayer, so it is removed here, before the members
  // are destroyed. An id of 0 means that none was added. The engine has to outlive the session.
  ~Session() override {
    if (quitSystem) engine->RemoveSystem(quitSystem);
    PuzzleLinks::Get().currentPrismora = nullptr;
  }
};

void BuildPuzzleScene(engine::Scene& scene, const PuzzleCommandLine& options) {
  engine::Engine& engine = scene.GetEngine();
  engine::GameObject& camera = scene.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.GetTransform().SetPosition({0, 0, -10});
  engine::Camera& view = camera.AddComponent<engine::Camera>();
  view.SetBackgroundColor({0.12f, 0.12f, 0.16f, 1});
  // Orthographic, so that the pieces close into the picture whatever their depth when it is solved.
  view.SetOrthographic(true);
  // This is half the view's height, so 12 units are visible from top to bottom.
  view.SetOrthographicSize(6.0f);

  BuiltinPuzzle puzzle = BuildBuiltinPuzzle(engine);
  Prismora* prismora = puzzle.prismora;
  // Init comes before the link and the handlers. If it refuses the record, the scene keeps its
  // camera but no puzzle is published and no keys are installed.
  if (!prismora->Init(puzzle.info, static_cast<uint8_t>(options.difficulty), 10, options.selfSolvable,
                      options.tutorLock)) {
    return;
  }
  // As the root manager does for a record with a depth setup.
  if (puzzle.info->puzzleSetup) puzzle.root->AddComponent<CustomPuzzleSetup>();
  // The link resolves a reference on each call instead of keeping a raw pointer, so it does not
  // outlast the puzzle.
  PuzzleLinks::Get().currentPrismora = [ref = engine::Ref<Prismora>(prismora)] { return ref.Get(); };
  prismora->EventOnPuzzleSolve.Add([](std::shared_ptr<PrismoraInfo>, bool fast, uint8_t difficulty) {
    engine::Log::Infof("Puzzle solved (fast: {}, difficulty {})", fast, difficulty);
  });
  prismora->EventOnPuzzleSolveEnd.Add([](std::shared_ptr<PrismoraInfo>, bool, uint8_t) {
    engine::Log::Info("Puzzle completion ended");
  });
  scene.CreateObject("PuzzlePlayKeys").AddComponent<PuzzlePlayKeys>().Puzzle = prismora;
}

}  // namespace

// The parser keeps references to the fields of options, which therefore has to stay alive until
// parsing is over.
void RegisterPuzzleCommandLine(CLI::App& cli, PuzzleCommandLine& options) {
  cli.add_option("--puzzle", options.puzzle, "Open one puzzle (PACK/PUZZLE) without the menu");
  cli.add_option("--difficulty", options.difficulty, "Difficulty of --puzzle: 0 easy, 1 medium, 2 hard")
      ->check(CLI::Range(0, 2));
  cli.add_option("--tutor-lock", options.tutorLock, "Tutorial lock mode of --puzzle (0 none, 1 X, 2 Y, 3 XY)")
      ->check(CLI::Range(0, 3));
  cli.add_flag("--self-solvable", options.selfSolvable, "Open --puzzle as a self-solving demonstration");
  auto* record = cli.add_option("--record", options.record, "Write the pointer and key input to FILE");
  auto* replay = cli.add_option("--replay", options.replay, "Play back input recorded with --record")
                     ->check(CLI::ExistingFile);
  record->excludes(replay);
}

// sceneName is written only when a puzzle was asked for; otherwise the caller's choice stands.
// Replay is looked at before record, so it would win if both were set without going through the
// parser.
std::unique_ptr<PuzzleCommandLineSession> StartPuzzleCommandLine(engine::Engine& engine, const PuzzleCommandLine& options,
                                                                 bool headless, int64_t frames, std::string& sceneName) {
  auto session = std::make_unique<Session>();
  session->engine = &engine;
  if (!options.puzzle.empty()) {
    if (options.puzzle != kBuiltinPuzzle) {
      std::fprintf(stderr, "prismora: unknown puzzle %s (no puzzle content ships yet; try --puzzle %s)\n",
                   options.puzzle.c_str(), kBuiltinPuzzle);
      return nullptr;
    }
    // The options are captured by value, so building the scene does not depend on the caller's
    // object.
    engine.RegisterScene(kSceneName, [options](engine::Scene& scene) { BuildPuzzleScene(scene, options); });
    sceneName = kSceneName;
  }
  if (!options.replay.empty()) {
    std::ifstream file(options.replay);
    std::stringstream text;
    text << file.rdbuf();
    InputRecording recording;
    if (!file || !ParseInputRecording(text.str(), recording)) {
      std::fprintf(stderr, "prismora: cannot read the input recording %s\n", options.replay.c_str());
      return nullptr;
    }
    // The seed is read before the recording is moved into the replayer. Restoring it here lets
    // random draws repeat those of the recorded run.
    engine::Random::InitState(recording.seed);
    session->replayer = std::make_unique<InputReplayer>(engine, std::move(recording));
    if (headless && frames < 0) {
      InputReplayer* replayer = session->replayer.get();
      session->quitSystem = engine.AddSystem(engine::FrameStage::FrameEnd, [replayer](engine::Engine& e) {
        // With a last frame of 1200, the quit is requested from frame 1500 on.
        if (replayer->IsDone() && e.GetClock().FrameCount() >= replayer->LastFrame() + kFramesAfterReplay) e.RequestQuit();
      });
    }
  } else if (!options.record.empty()) {
    // The same fresh seed starts the generator and goes to the recorder, which is what a replay
    // needs to restore it.
    const uint32_t seed = std::random_device{}();
    engine::Random::InitState(seed);
    session->recorder = std::make_unique<InputRecorder>(engine, options.record, seed);
    if (!session->recorder->ok()) {
      std::fprintf(stderr, "prismora: cannot write the input recording %s\n", options.record.c_str());
      return nullptr;
    }
  }
  return session;
}

}  // namespace game
