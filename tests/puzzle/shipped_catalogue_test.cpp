// The whole shipped catalogue, read from the built content as the game reads it: every puzzle of every
// pack opens from its pack stream and bundle template with all the parts a puzzle plays with and starts at
// each difficulty without an error; the packs hang together (unique UIDs, nested packs that exist, the
// tutorial's puzzles where the tutorial looks for them, a tile picture per pack in the interface bundle).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/log/log_capture.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/testing/headless_harness.h"
#include "fx/mesh_effect_changer.h"
#include "puzzle/puzzle_piece.h"
#include "puzzle/puzzle_piece_rotation.h"
#include "puzzle/shipped_puzzle.h"
#include "puzzle_support.h"
#include "settings/records/general_settings.h"
#include "shipped_content_support.h"

namespace {

const std::filesystem::path& kContent = shipped_test::kContent;

// Every pack stream the game ships, in file-name order.
std::vector<std::shared_ptr<game::PuzzlePackInfo>> ShippedPacks() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kContent / "resources")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("pack_") && entry.path().extension() == ".bytes") names.push_back(entry.path().stem());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::shared_ptr<game::PuzzlePackInfo>> packs;
  for (const auto& name : names) {
    if (auto pack = shipped_test::ShippedStream<game::PuzzlePackInfo>(name)) packs.push_back(pack);
  }
  return packs;
}

std::shared_ptr<game::PuzzlePackInfo> FindPack(const std::vector<std::shared_ptr<game::PuzzlePackInfo>>& packs,
                                               std::string_view uid) {
  for (const auto& pack : packs) {
    if (pack->packUID.View() == uid) return pack;
  }
  return nullptr;
}

// The template's copy carries what the puzzle code expects: a collider on the root for the drag, and
// pieces that are single coloured triangles sharing the pieces material.
void ExpectPlayableParts(game::Prismora& prismora) {
  EXPECT_TRUE(prismora.GetGameObject().GetComponent<engine::SphereCollider>()) << "the drag needs a collider";
  const game::MeshEffectChanger& effects = *prismora.Effects.Get();
  const engine::Transform& pieces = *prismora.PuzzlePiecesParent.Get();
  ASSERT_GT(pieces.ChildCount(), 20u);
  for (size_t i = 0; i < pieces.ChildCount(); ++i) {
    const engine::GameObject& object = pieces.GetChild(i)->GetGameObject();
    const auto* piece = object.GetComponent<game::PuzzlePiece>();
    ASSERT_TRUE(piece) << object.GetName();
    EXPECT_TRUE(object.GetComponent<game::PuzzlePieceRotation>()) << object.GetName();
    EXPECT_EQ(piece->Vertices.size(), 3u) << object.GetName();
    EXPECT_EQ(piece->Colors.size(), piece->Vertices.size()) << object.GetName();
    const auto* renderer = object.GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(renderer) << object.GetName();
    EXPECT_EQ(renderer->SharedMaterial(), effects.PolyPieceMaterial) << object.GetName();
  }
}

TEST(ShippedCatalogue, EveryPuzzleOpensWithItsPartsAndStartsAtEveryDifficulty) {
  const auto packs = ShippedPacks();
  ASSERT_FALSE(packs.empty()) << "build the content: ninja prismora_content";
  for (const auto& pack : packs) {
    ASSERT_TRUE(pack->puzzles);
    // A server-only pack ships no art: its published bundle is checked by the content build's tests and
    // downloaded, puzzle by puzzle, by the assets manager's (tests/tools, tests/content/runtime).
    if (!std::filesystem::exists(kContent / "bundles" / pack->packUID.Str())) continue;
    for (int p = 0; p < pack->puzzles->Count(); ++p) {
      const std::string uid = (*pack->puzzles)[p]->puzzleUID.Str();
      SCOPED_TRACE(pack->packUID.Str() + "/" + uid);
      auto loaded = game::LoadShippedPuzzle(kContent, pack->packUID.Str() + "/" + uid);
      ASSERT_TRUE(loaded) << loaded.Error();
      const std::shared_ptr<game::ShippedPuzzle> shipped = *loaded;
      EXPECT_EQ(shipped->info->packUID, pack->packUID) << "the art is in the pack's own bundle";
      EXPECT_TRUE(shipped->bundle->Contains(uid, engine::AssetKind::Mesh)) << "the gallery's thumbnail mesh";
      EXPECT_TRUE(shipped->document->Errors().empty()) << shipped->document->Errors().front();
      ASSERT_TRUE(shipped->info->difficulties);
      ASSERT_EQ(shipped->info->difficulties->Count(), 3);
      for (int difficulty = 0; difficulty < 3; ++difficulty) {
        const auto& record = (*shipped->info->difficulties)[difficulty];
        ASSERT_TRUE(record && record->solutionPrecision) << "difficulty " << difficulty;
        EXPECT_GT(record->rotationDumpCoef, 1.0f) << "difficulty " << difficulty;
        EXPECT_TRUE(record->solutionCount == 0 || record->solutionCount >= 3) << "difficulty " << difficulty;

        engine::HeadlessHarness harness;
        puzzle_test::AddMainCamera(harness.GetEngine());
        engine::LogCapture log;
        auto made = game::InstantiateShippedPuzzle(harness.GetEngine(), *shipped);
        ASSERT_TRUE(made) << made.Error();
        game::Prismora* prismora = *made;
        if (difficulty == 0) ExpectPlayableParts(*prismora);
        ASSERT_TRUE(prismora->Init(shipped->info, static_cast<uint8_t>(difficulty), 5, false, 0));
        harness.StepFrames(3);
        for (const engine::LogEntry& entry : log.Entries()) {
          EXPECT_LT(entry.level, engine::LogLevel::WARNING) << "difficulty " << difficulty << ": " << entry;
        }
      }
    }
  }
}

TEST(ShippedCatalogue, PacksHangTogether) {
  const auto packs = ShippedPacks();
  ASSERT_FALSE(packs.empty()) << "build the content: ninja prismora_content";
  auto interface = engine::AssetBundle::LoadFromFile(kContent / "bundles" / "general_ui");
  ASSERT_TRUE(interface);

  std::set<std::string> puzzleUids;
  int offered = 0;  // puzzles the gallery shows: those of shown packs and of their nested packs
  bool someSetup = false, someThreshold = false;
  for (const auto& pack : packs) {
    const std::string packUid = pack->packUID.Str();
    SCOPED_TRACE(packUid);
    const bool shown = pack->playCond != game::PuzzlePlayConditions::NOT_AVAILABLE && !pack->isNested;
    for (int p = 0; p < pack->puzzles->Count(); ++p) {
      const auto& puzzle = (*pack->puzzles)[p];
      EXPECT_TRUE(puzzleUids.insert(puzzle->puzzleUID.Str()).second)
          << "puzzle UIDs are unique across packs: " << puzzle->puzzleUID.Str();
      EXPECT_EQ(puzzle->packUID, pack->packUID);
      someSetup = someSetup || puzzle->puzzleSetup;
    }
    if (shown || pack->isNested) {
      offered += pack->puzzles->Count();
      EXPECT_TRUE(interface->Contains(packUid, engine::AssetKind::Sprite)) << "a tile picture named by the pack";
    }
    someThreshold = someThreshold || (shown && pack->needToUnlock > 0);
    if (!pack->nestedPack.Str().empty()) {
      const auto nested = FindPack(packs, pack->nestedPack.View());
      ASSERT_TRUE(nested) << "nested pack " << pack->nestedPack.Str();
      EXPECT_TRUE(nested->isNested);
      EXPECT_GT(nested->needToUnlock, 0u) << "opened by rewarded ads";
      EXPECT_TRUE(interface->Contains(nested->background.Str(), engine::AssetKind::Sprite))
          << "nested background " << nested->background.Str();
    }
  }
  EXPECT_GE(offered, 50);
  EXPECT_TRUE(someSetup) << "some puzzles displace their pieces";
  EXPECT_TRUE(someThreshold) << "some packs open after a number of solved puzzles";

  const auto first = FindPack(packs, "pack_0");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->playCond, game::PuzzlePlayConditions::FREE);
  EXPECT_EQ(first->needToUnlock, 0u) << "the first pack is open from the start";
  EXPECT_TRUE(first->GetPuzzle(engine::SharedString("fox"))) << "the tutorial's fallback puzzle";
}

// The tutorial names real puzzles: three that solve themselves and three guided ones. The guided ones are
// put at the head of pack_0 when the game starts, so they must not also be listed in a pack the gallery
// shows (they would show twice).
TEST(ShippedCatalogue, TutorialListsNameShippedPuzzles) {
  const auto packs = ShippedPacks();
  const auto settings = shipped_test::ShippedStream<game::GeneralSettings>("GeneralSettings");
  ASSERT_TRUE(settings && settings->tutorial);
  for (const bool guided : {false, true}) {
    const auto& list = guided ? settings->tutorial->tutorPuzzles : settings->tutorial->selfSolvables;
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 3);
    for (int i = 0; i < list->Count(); ++i) {
      const auto& pair = (*list)[i];
      SCOPED_TRACE(pair->first.Str() + "/" + pair->second.Str());
      const auto pack = FindPack(packs, pair->first.View());
      ASSERT_TRUE(pack);
      EXPECT_TRUE(pack->GetPuzzle(pair->second));
      if (guided) {
        EXPECT_TRUE(pack->playCond == game::PuzzlePlayConditions::NOT_AVAILABLE || pack->isNested);
      }
    }
  }
}

}  // namespace
