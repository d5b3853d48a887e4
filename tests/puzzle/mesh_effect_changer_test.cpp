// MeshEffectChanger: the grey look, and how the effects stop when their materials are missing.
#include <gtest/gtest.h>

#include "engine/testing/headless_harness.h"
#include "puzzle_support.h"

namespace {

// Drives the puzzle's visual effects directly and checks which material the picture's renderer
// holds, which objects are active and whether the grey flag is set. The fixture builds a complete
// puzzle but does not start it, so changes come from the effect calls and the time stepped after
// them. Several tests clear one material first to see how far an effect still gets.
struct Effects : ::testing::Test {
  engine::HeadlessHarness harness;
  puzzle_test::PuzzleObjects puzzle = puzzle_test::BuildPuzzle(harness.GetEngine());
  game::MeshEffectChanger& effects = *puzzle.effects;
};

TEST_F(Effects, HardLookGreysPiecesAndTheUnframeMaterial) {
  effects.SetHardDifficulty(true);
  EXPECT_EQ(puzzle.pieceMaterial->GetFloat("_IsGreyScale"), 1.0f);
  EXPECT_EQ(effects.unframedMaterial->GetFloat("_IsGreyScale"), 1.0f);
  effects.UnsetHardDifficulty();
  EXPECT_EQ(puzzle.pieceMaterial->GetFloat("_IsGreyScale"), 0.0f);
  EXPECT_EQ(effects.unframedMaterial->GetFloat("_IsGreyScale"), 0.0f);
  // The unframe material was just set back to 0, so a 1 below could come only from this second
  // call.
  effects.PolyPieceMaterial = nullptr;
  effects.SetHardDifficulty(true);
  EXPECT_EQ(effects.unframedMaterial->GetFloat("_IsGreyScale"), 0.0f) << "nothing without the pieces' material";
}

TEST_F(Effects, InitCopiesTheWireframeMaterialAndDefaultsToTheFirstSibling) {
  // The renderer holds a copy, so it has to differ from the material the effect was given.
  EXPECT_NE(effects.MeshRenderer->SharedMaterial(), effects.wireframeMaterial);
  ASSERT_TRUE(effects.MeshRenderer->SharedMaterial());
  EXPECT_EQ(effects.ParentGO.Get(), puzzle.piecesParent);
  // The new object goes under the root after the pieces' parent, which therefore remains the first
  // child.
  engine::GameObject& other = harness.GetEngine().CreateObject("Other", &puzzle.root->GetTransform());
  auto& fresh = other.AddComponent<game::MeshEffectChanger>();
  EXPECT_EQ(fresh.ParentGO.Get(), puzzle.piecesParent) << "the first child of its parent";
}

TEST_F(Effects, UnframeWithoutWireframeMaterialOnlySwitchesTheMaterial) {
  effects.wireframeMaterial = nullptr;
  effects.SetUnframeEffect(true);
  EXPECT_EQ(effects.MeshRenderer->SharedMaterial(), effects.unframedMaterial);
  EXPECT_FALSE(puzzle.picture->IsActiveSelf());
  EXPECT_TRUE(puzzle.piecesParent->IsActiveSelf());
  // Three seconds give any later step of the effect time to show itself as a change of material.
  harness.StepSeconds(3);
  EXPECT_EQ(effects.MeshRenderer->SharedMaterial(), effects.unframedMaterial) << "no glare scheduled";
}

TEST_F(Effects, UnframeWithoutGlareKeepsTheUnframeMaterialAndEndsTheGreyLook) {
  effects.SetHardDifficulty(true);
  effects.UnframedDuration = 0.5f;
  effects.SetUnframeEffect(false);
  EXPECT_FLOAT_EQ(effects.unframedMaterial->GetFloat("_Duration"), 0.5f);
  // Just over the duration of 0.5, so the end of the effect has been handled and the grey flag
  // cleared.
  harness.StepSeconds(0.55);
  EXPECT_EQ(effects.MeshRenderer->SharedMaterial(), effects.unframedMaterial);
  EXPECT_EQ(puzzle.pieceMaterial->GetFloat("_IsGreyScale"), 0.0f);
}

TEST_F(Effects, GlareWithoutItsMaterialStopsAfterTheSwitch) {
  effects.glareMaterial = nullptr;
  effects.SetGlareEffect();
  // The missing material is assigned all the same, which leaves the renderer with none; the effect
  // stops only after that, with the picture already hidden.
  EXPECT_EQ(effects.MeshRenderer->SharedMaterial(), nullptr);
  EXPECT_FALSE(puzzle.picture->IsActiveSelf());
}

}  // namespace
