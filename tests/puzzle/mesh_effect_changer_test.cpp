// MeshEffectChanger: the grey look, how the effects stop when their materials are missing, and that a
// running effect keeps every frame drawn while an ended one lets the picture rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/platform/still_frame.h"
#include "engine/render/shader.h"
#include "engine/testing/headless_harness.h"
#include "puzzle_support.h"

namespace {

// Drives the mesh effects of a built puzzle and reads the outcome from the renderer's material,
// the grey flag of the materials and the active state of picture and pieces. An unframe effect
// shows its own material first and can lead on to a glare, while a missing material cuts the
// sequence short at that point. The last test also takes a fingerprint of the picture after each
// frame, which is empty while something on it still moves.
struct Effects : ::testing::Test {
  engine::HeadlessHarness harness;
  puzzle_test::PuzzleObjects puzzle = puzzle_test::BuildPuzzle(harness.GetEngine());
  game::MeshEffectChanger& effects = *puzzle.effects;
};

TEST_F(Effects, HardLookGreysPiecesAndTheUnframeMaterial) {
  effects.SetHardDifficulty(true);
  EXPECT_EQ(puzzle.pieceMaterial->GetFloat("_IsGreyScale"), 1.0f);
  EXPECT_EQ(effects.UnframedMaterial->GetFloat("_IsGreyScale"), 1.0f);
  effects.UnsetHardDifficulty();
  EXPECT_EQ(puzzle.pieceMaterial->GetFloat("_IsGreyScale"), 0.0f);
  EXPECT_EQ(effects.UnframedMaterial->GetFloat("_IsGreyScale"), 0.0f);
  // The flag was just put back to 0, so a value of 0 after the next call shows that the unframe
  // material was not touched either.
  effects.PolyPieceMaterial = nullptr;
  effects.SetHardDifficulty(true);
  EXPECT_EQ(effects.UnframedMaterial->GetFloat("_IsGreyScale"), 0.0f) << "nothing without the pieces' material";
}

TEST_F(Effects, InitCopiesTheWireframeMaterialAndDefaultsToTheFirstSibling) {
  EXPECT_NE(effects.Renderer->SharedMaterial(), effects.WireframeMaterial);
  ASSERT_TRUE(effects.Renderer->SharedMaterial());
  EXPECT_EQ(effects.ParentGO.Get(), puzzle.piecesParent);
  // Created under the same root after the pieces' parent, so the first child found there is the
  // pieces' parent and not this object.
  engine::GameObject& other = harness.GetEngine().CreateObject("Other", &puzzle.root->GetTransform());
  auto& fresh = other.AddComponent<game::MeshEffectChanger>();
  EXPECT_EQ(fresh.ParentGO.Get(), puzzle.piecesParent) << "the first child of its parent";
}

TEST_F(Effects, UnframeWithoutWireframeMaterialOnlySwitchesTheMaterial) {
  effects.WireframeMaterial = nullptr;
  effects.SetUnframeEffect(true);
  EXPECT_EQ(effects.Renderer->SharedMaterial(), effects.UnframedMaterial);
  EXPECT_FALSE(puzzle.picture->IsActiveSelf());
  EXPECT_TRUE(puzzle.piecesParent->IsActiveSelf());
  harness.StepSeconds(3);
  EXPECT_EQ(effects.Renderer->SharedMaterial(), effects.UnframedMaterial) << "no glare scheduled";
}

TEST_F(Effects, UnframeWithoutGlareKeepsTheUnframeMaterialAndEndsTheGreyLook) {
  effects.SetHardDifficulty(true);
  effects.UnframedDuration = 0.5f;
  effects.SetUnframeEffect(false);
  EXPECT_FLOAT_EQ(effects.UnframedMaterial->GetFloat("_Duration"), 0.5f);
  // Just past the 0.5 s unframe. Without a glare to follow, the unframe material stays on the
  // renderer, and the grey look ends by itself.
  harness.StepSeconds(0.55);
  EXPECT_EQ(effects.Renderer->SharedMaterial(), effects.UnframedMaterial);
  EXPECT_EQ(puzzle.pieceMaterial->GetFloat("_IsGreyScale"), 0.0f);
}

TEST_F(Effects, GlareWithoutItsMaterialStopsAfterTheSwitch) {
  effects.GlareMaterial = nullptr;
  effects.SetGlareEffect();
  EXPECT_EQ(effects.Renderer->SharedMaterial(), nullptr);
  EXPECT_FALSE(puzzle.picture->IsActiveSelf());
}

TEST_F(Effects, ARunningEffectIsDrawnEveryFrameAndAnEndedOneRests) {
  engine::Engine& engine = harness.GetEngine();
  puzzle_test::AddMainCamera(engine);
  // The fragment shader reads u_Time, which makes a material using it change from frame to frame.
  // The pieces get a shader without it, so that at rest nothing in the picture depends on time.
  const auto timed = std::make_shared<engine::Shader>("timed", "void main() {}",
                                                      "uniform float u_Time; void main() { float t = u_Time; }");
  effects.UnframedMaterial = std::make_shared<engine::Material>(timed, "Unframe");
  effects.GlareMaterial = std::make_shared<engine::Material>(timed, "Glare");
  puzzle.pieceMaterial->SetShader(std::make_shared<engine::Shader>("plain", "void main() {}", "void main() {}"));
  // Each call also advances the scene by one frame, so two calls in a row compare neighbouring
  // frames.
  const auto fingerprint = [&] {
    harness.StepFrame();
    return engine::StillFrame::Fingerprint(engine);
  };
  ASSERT_TRUE(fingerprint()) << "the pieces at rest";

  // At 60 frames a second 0.5 s are 30 frames, so the 33 frames below run through the unframe and
  // into the start of the glare.
  effects.UnframedDuration = 0.5f;
  effects.Speed = 2;
  effects.SetUnframeEffect(true);
  // Unframing, then the glare sweeping over the picture: every frame is new.
  for (int frame = 0; frame < 33; ++frame) EXPECT_FALSE(fingerprint()) << "unframe, frame " << frame;
  ASSERT_EQ(effects.Renderer->SharedMaterial(), effects.GlareMaterial);
  const double glareStart = effects.GlareMaterial->GetFloat("_StartTime");
  const double glareEnd = effects.GlareMaterial->TimeSettlesAt();
  ASSERT_TRUE(std::isfinite(glareEnd));
  // glare.frag's band, where the farthest corner (2, 2) of the 4 x 4 picture is lit last.
  const auto band = [&](double time) {
    // With Speed 2 the band travels 8 units a second and has 2 * sqrt(2) + 6, about 8.83, to go,
    // so its middle reaches the corner after about 1.1 s. The corner goes dark once the band has
    // moved Delta further.
    const double along = 2.0 * std::sqrt(2.0) + 6.0, travelled = (time - glareStart) * effects.Speed * 4.0;
    return 1.0 - std::clamp(std::abs(along - travelled) / effects.Delta, 0.0, 1.0);
  };
  EXPECT_GT(band(glareEnd - 0.05), 0.0) << "still lit shortly before the end it names";
  EXPECT_EQ(band(glareEnd + 1e-4), 0.0) << "and dark from then on";
  while (engine.GetClock().SceneTime() < glareEnd) EXPECT_FALSE(fingerprint()) << engine.GetClock().SceneTime();

  harness.StepSeconds(0.5);
  const std::optional<uint64_t> rest = fingerprint();
  ASSERT_TRUE(rest) << "the glare has left the picture";
  // An equal, non-empty fingerprint one frame later means that the picture has really stopped
  // changing.
  EXPECT_EQ(fingerprint(), rest);
  effects.SetGlareEffect();
  EXPECT_FALSE(fingerprint()) << "a glare started again runs again";
}

}  // namespace
