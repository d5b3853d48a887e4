// The puzzle components as template data: a puzzle laid out in code is written as a template document,
// read back and instantiated, and the copy plays: Init registers its pieces, the effects keep their
// materials, and the check solves it at its start pose.
#include <gtest/gtest.h>

#include "engine/assets/template_document.h"
#include "engine/log/log_capture.h"
#include "engine/math/euler.h"
#include "engine/testing/headless_harness.h"
#include "puzzle/puzzle_piece_rotation.h"
#include "puzzle_support.h"

namespace {

// Takes a puzzle through its whole life as data: built in code, written to text, destroyed,
// parsed, instantiated and played. One resolver serves both directions, giving assets a name when
// writing and the object back when reading, so the copy shares the original materials. The first
// half of the checks looks at the restored fields and references, the second at whether Init and
// the solution check work on them.
TEST(PuzzleTemplate, WrittenReadAndInstantiatedThePuzzlePlays) {
  engine::HeadlessHarness harness;
  puzzle_test::TestConfig config;
  auto built = puzzle_test::BuildPuzzle(harness.GetEngine(), {.pieces = 4});
  // This and the duration below are set on the original only to be looked for on the copy.
  built.drag->DumpCoef = 0.9f;
  built.effects->UnframedDuration = 1.5f;
  auto resolver = std::make_shared<engine::MemoryAssetResolver>();
  resolver->Add("Pieces", built.pieceMaterial);
  resolver->Add("Wireframe", built.effects->WireframeMaterial);
  resolver->Add("Unframe", built.effects->UnframedMaterial);
  resolver->Add("Glare", built.effects->GlareMaterial);
  resolver->Add("Picture", built.effects->Filter->GetMesh());
  built.effects->Renderer->SetSharedMaterial(built.effects->WireframeMaterial);
  for (auto* piece : built.pieces) piece->GetComponent<engine::MeshFilter>()->SetMesh(nullptr);  // rebuilt in Awake

  const std::string text = engine::SerializeTemplate(*built.root, resolver.get());
  // From here the object pointers in built are dead; only the piece material, which the resolver
  // also holds, is used again.
  engine::DestroyImmediate(*built.root);
  auto document = engine::TemplateDocument::Parse(text, "puzzle");
  ASSERT_TRUE(document->IsReadable());
  EXPECT_TRUE(document->Errors().empty()) << document->Errors().front();
  engine::GameObject* root = engine::Instantiate(harness.GetEngine(), *document, *resolver);
  ASSERT_TRUE(root);

  auto* prismora = root->GetComponent<game::Prismora>();
  auto* drag = root->GetComponent<game::DragAndRotate>();
  ASSERT_TRUE(prismora && drag);
  EXPECT_EQ(drag->DumpCoef, 0.9f);
  ASSERT_TRUE(prismora->Effects);
  EXPECT_EQ(prismora->Effects->UnframedDuration, 1.5f);
  // Compares the object itself, not its name, so a duplicated material would fail.
  EXPECT_EQ(prismora->Effects->PolyPieceMaterial, built.pieceMaterial);
  ASSERT_TRUE(prismora->PuzzlePiecesParent);
  EXPECT_EQ(prismora->PuzzlePiecesParent->ChildCount(), 4u);
  auto* pieceFilter = prismora->PuzzlePiecesParent->GetChild(0)->GetComponent<engine::MeshFilter>();
  ASSERT_TRUE(pieceFilter->GetMesh());
  EXPECT_EQ(pieceFilter->GetMesh()->Vertices().size(), 3u) << "the piece's mesh built from its stored arrays";

  // Tilted by only 2 and 3 degrees with no roll, so the check accepts the start pose without a
  // drag.
  const game::FloatTriple pose(2, 3, 0);
  auto hard = puzzle_test::MakeDifficulty(4, 2, nullptr, &pose);
  ASSERT_TRUE(prismora->Init(puzzle_test::MakeInfo({hard, hard, hard}), 2, 0, false, 0));
  EXPECT_EQ(prismora->PuzzlePiecesParent->GetChild(0)->GetComponent<game::PuzzlePieceRotation>()->Puzzle.Get(),
            prismora);
  // Read through the original's material: the copy's effects turned the shared one grey.
  EXPECT_EQ(built.pieceMaterial->GetFloat("_IsGreyScale"), 1.0f);
  bool solved = false;
  prismora->EventOnPuzzleSolve.Add([&](const std::shared_ptr<game::PrismoraInfo>&, bool, uint8_t) { solved = true; });
  // The appearance takes 2 s and the first check follows it, so 2.1 s is enough.
  harness.StepSeconds(2.1);
  EXPECT_TRUE(solved);
}

}  // namespace
