// Test support for the puzzle mechanics: a puzzle object built in code the way a template lays it out,
// a configuration whose values a test can change, and recorders registered for the interfaces the puzzle
// finds its managers by (sound, vibration, the scene flow, analytics).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/interface_registry.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/testing/headless_harness.h"
#include "fx/mesh_effect_changer.h"
#include "fx/sound_player.h"
#include "fx/vibration.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle/prismora.h"
#include "puzzle/puzzle_config.h"
#include "puzzle/puzzle_links.h"
#include "settings/records/puzzle_pack_info.h"

namespace puzzle_test {

// DefaultPuzzleConfig with fields a test may change; registered while it lives.
struct TestConfig : game::DefaultPuzzleConfig {
  float messTime = 0;
  float messDeltaAngle = 30;
  float checkFreq = 1;
  int normalCount = 0;
  float fastSec = 5;
  game::Provision<game::IPuzzleConfig> provision{*this};
  float GetMessTime(int) const override { return messTime; }
  float GetMessDeltaAngle() const override { return messDeltaAngle; }
  float GetSolutionCheckFreq() const override { return checkFreq; }
  int GetNormalDifficultySolutionCount() const override { return normalCount; }
  float GetFastSolutionSec() const override { return fastSec; }
};

// A difficulty record; precision and start pose only when given.
std::shared_ptr<game::PuzzleDifficulty> MakeDifficulty(uint16_t solutionCount, float dumpCoef,
                                                       const game::FloatTriple* precision = nullptr,
                                                       const game::FloatTriple* initialPosition = nullptr);
// A puzzle record holding `difficulties`.
std::shared_ptr<game::PrismoraInfo> MakeInfo(const std::vector<std::shared_ptr<game::PuzzleDifficulty>>& difficulties,
                                             float messTime = 0);

// The objects of one puzzle: root (Prismora, DragAndRotate, BoxCollider) > "Pieces" (the pieces) and
// "Picture" (MeshEffectChanger over a whole-picture mesh of `pictureSize`).
struct PuzzleObjects {
  engine::GameObject* root = nullptr;
  game::Prismora* prismora = nullptr;
  game::DragAndRotate* drag = nullptr;
  engine::GameObject* piecesParent = nullptr;
  std::vector<engine::GameObject*> pieces;
  engine::GameObject* picture = nullptr;
  game::MeshEffectChanger* effects = nullptr;
  std::shared_ptr<engine::Material> pieceMaterial;
};

struct PuzzleLayout {
  int pieces = 4;                     // triangles laid out on a grid over the picture
  glm::vec2 pictureSize{4.0f, 4.0f};  // world units
  bool materials = true;              // give the effect component its four materials
};

PuzzleObjects BuildPuzzle(engine::Engine& engine, const PuzzleLayout& layout = {});

// A main camera at (0, 0, -10) looking along +z.
engine::GameObject& AddMainCamera(engine::Engine& engine);

// A player's drag through the real pointer path, from the screen centre: pressed, moved in 10 steps by as
// many pixels as turn the puzzle `degrees` at `degreesPerUnit` (the drag's DeltaCoef) along `direction`
// (x right, y up, per axis), held still for two frames so nothing is left to coast, then released.
void DragFromCentre(engine::HeadlessHarness& harness, const engine::Camera& camera, glm::vec2 direction, float degrees,
                    float degreesPerUnit = 10);

// The sound manager's stand-in, registered while it lives (withdraw it to test "no sound manager").
struct SoundRecorder : game::ISoundPlayer {
  std::vector<game::SoundType> played;
  game::Provision<game::ISoundPlayer> provision{*this};
  void PlaySound(game::SoundType sound, int index, float delay) override {
    if (index == -1 && delay == 0.0f) played.push_back(sound);
  }
};

struct LevelReport {
  int level;
  std::string result;
  int timeSec;
  std::string type;
  uint8_t difficulty;
  bool operator==(const LevelReport&) const = default;
};

// The vibration device, counting the vibrations given while it lives.
struct VibrationRecorder : game::IVibrationDevice {
  int count = 0;  // default vibrations
  int ticks = 0;  // the closeness feedback's light ticks
  game::Provision<game::IVibrationDevice> provision{*this};
  void Vibrate(int milliseconds, int amplitude) override {
    if (milliseconds == game::Vibration::kDefaultMilliseconds && amplitude == game::Vibration::kDefaultAmplitude) {
      ++count;
    }
    if (milliseconds == game::Vibration::kTickMilliseconds && amplitude == game::Vibration::kTickAmplitude) ++ticks;
  }
};

// Stands in for the main scene controller, analytics and the root manager while it lives.
struct LinksRecorder : game::IPuzzleScreen, game::ILevelAnalytics, game::ICurrentPuzzle {
  std::vector<LevelReport> reports;
  int showPuzzleUICalls = 0;
  int currentIndex = -1;
  game::Prismora* current = nullptr;

  void ShowPuzzleUI() override { ++showPuzzleUICalls; }
  int CurrentPuzzleIndex() const override { return currentIndex; }
  void LevelFinish(int level, const std::string& result, int timeSec, const std::string& type,
                   uint8_t difficulty) override {
    reports.push_back({level, result, timeSec, type, difficulty});
  }
  game::Prismora* CurrentPrismora() const override { return current; }

 private:
  game::Provision<game::IPuzzleScreen> screen_{*this};
  game::Provision<game::ILevelAnalytics> analytics_{*this};
  game::Provision<game::ICurrentPuzzle> current_{*this};
};

}  // namespace puzzle_test
