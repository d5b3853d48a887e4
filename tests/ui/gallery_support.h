// A gallery over a catalogue the test makes, in a headless engine: the built general interface bundle
// (and pack_1's bundle, for thumbnails) registered with the assets manager, a progress store in a
// temporary folder, and the menu's scrolling list (ui/gallery_list.h), 1080 x 1400, with the gallery on it.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/assets_manager.h"
#include "content/config_manager.h"
#include "content/locale_manager.h"
#include "engine/assets/bundle.h"
#include "engine/assets/bundle_writer.h"
#include "engine/platform/preferences.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/temp_dir.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_view.h"
#include "game/game.h"
#include "ui/gallery_list.h"
#include "ui/puzzles_galery_view.h"

namespace gallery_test {

inline const std::filesystem::path kContent = PRISMORA_BINARY_DIR "/content";

// Puzzles of pack_1's bundle, so that thumbnails find their meshes.
inline const std::vector<std::string> kPack1Puzzles = {"sunflower", "strawberry", "avocado",  "broccoli",
                                                       "cactus",    "carrot",     "cherries", "corn",
                                                       "grapes",    "hamburger",  "hibiscus", "kiwi"};

inline std::shared_ptr<game::PrismoraInfo> Puzzle(const std::string& pack, const std::string& uid) {
  auto puzzle = std::make_shared<game::PrismoraInfo>();
  puzzle->packUID = pack;
  puzzle->puzzleUID = uid;
  puzzle->playCond = game::PuzzlePlayConditions::FREE;
  return puzzle;
}

struct PackDesc {
  std::string uid = {};
  int puzzles = 0;  // named uid + "_" + i, unless `names` is given
  uint32_t needToUnlock = 0;
  std::string nestedPack = {};
  bool isNested = false;
  game::PuzzlePlayConditions playCond = game::PuzzlePlayConditions::FREE;
  std::string puzzlePack = {};  // pack UID of the puzzles (the bundle holding their meshes); `uid` when empty
  std::vector<std::string> names = {};
};

inline std::shared_ptr<game::PuzzlePackInfo> MakePack(const PackDesc& desc) {
  auto pack = std::make_shared<game::PuzzlePackInfo>();
  pack->packUID = desc.uid;
  pack->needToUnlock = desc.needToUnlock;
  pack->nestedPack = desc.nestedPack;
  pack->isNested = desc.isNested;
  pack->playCond = desc.playCond;
  pack->puzzles = game::MakeRecordList<game::PrismoraInfo>();
  const std::string puzzlePack = desc.puzzlePack.empty() ? desc.uid : desc.puzzlePack;
  const int count = desc.names.empty() ? desc.puzzles : static_cast<int>(desc.names.size());
  for (int i = 0; i < count; ++i) {
    pack->puzzles->Add(Puzzle(puzzlePack, desc.names.empty() ? desc.uid + "_" + std::to_string(i) : desc.names[i]));
  }
  return pack;
}

class GalleryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    general = engine::AssetBundle::LoadFromFile(kContent / "bundles" / "general_ui");
    pack1 = engine::AssetBundle::LoadFromFile(kContent / "bundles" / "pack_1");
    ASSERT_TRUE(general && pack1) << "build the content: ninja prismora_content";
    game::AssetsManager::Instance().AddNewBundle("general_ui", general);
    game::AssetsManager::Instance().AddNewBundle("pack_1", pack1);
    // The pack's meshes asked for in the background are decoded at once, where they are asked for: the
    // tests need not wait for threads (AddHeldBundle makes a bundle whose worker waits).
    pack1->SetBackgroundRunner([](const std::function<void()>& job) { job(); });
    game::LocaleManager::Instance().CurrentLocaleDictionary =
        std::make_shared<std::unordered_map<std::string, std::string>>(std::unordered_map<std::string, std::string>{
            {"SID_COMPLETE_TO_PROGRESS", "Solve {0} more to open"}, {"SID_bonus", "Sweets"}});
    game::ConfigManager::Instance().PuzzlePackInfos = packs;
    // The root manager without its start-up, which would replace this progress and catalogue.
    game::Game::Instance().SetEnabled(false);
    game::Game::Instance().CreateProgress(store);
  }

  void AddPack(const PackDesc& desc) { packs->Set(desc.uid, MakePack(desc)); }

  // Registers a bundle `name` holding pack_1's meshes `puzzles`, whose background decode waits for
  // `RunHeldDecode` (which runs what was asked for until then).
  std::shared_ptr<engine::AssetBundle> AddHeldBundle(const std::string& name, const std::vector<std::string>& puzzles) {
    engine::AssetBundleWriter writer;
    for (const std::string& uid : puzzles)
      writer.Add(uid, engine::AssetKind::Mesh, *pack1->LoadRaw(uid, engine::AssetKind::Mesh));
    auto bundle = engine::AssetBundle::LoadFromMemory(*writer.Finish(), name);
    bundle->SetBackgroundRunner([this](std::function<void()> job) { heldDecode = std::move(job); });
    game::AssetsManager::Instance().AddNewBundle(name, bundle);
    return bundle;
  }
  void RunHeldDecode() {
    ASSERT_TRUE(heldDecode);
    std::function<void()> run = std::move(heldDecode);
    heldDecode = nullptr;
    std::thread(std::move(run)).join();
  }
  game::PuzzlePackInfo& Pack(const std::string& uid) { return *packs->Get(uid); }

  // Stores solves the way a run before this one did, then loads the progress as start-up does.
  void StoreSolved(const std::string& pack, const std::vector<std::string>& puzzles, uint8_t difficulty = 0) {
    std::string list;
    for (const std::string& uid : puzzles) {
      list += fmt::format(R"({}{{"puzzleUID":"{}","difficulty":{}}})", list.empty() ? "" : ",", uid, difficulty);
    }
    store.SetString(pack, R"({"packUID":")" + pack + R"(","puzzles":[)" + list + R"(],"adsWatched":0})");
  }

  // The scrolling list and the gallery on it, built with `Init`; the progress is loaded first.
  game::PuzzlesGaleryView& BuildGallery() {
    game::Game::Instance().LoadAllPuzzlePackInfos();
    engine::Engine& engine = harness.GetEngine();
    engine::GameObject& canvasObject = engine.CreateObject("Canvas");
    engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
    const game::GalleryList list = game::BuildGalleryList(engine, canvas.GetTransform());
    engine::RectTransform::Place(*list.list, {0.5f, 0.5f}, {0.5f, 0.5f}, {1080, 1400});
    scroll = list.scroll;
    gallery = &list.list->AddComponent<game::PuzzlesGaleryView>();
    gallery->PackViewContainerTemplate = general->LoadAsset<engine::TemplateDocument>("PackViewContainer");
    gallery->PacksContainer = list.content;
    gallery->Init([this](const std::shared_ptr<game::PrismoraInfo>& puzzle, game::PuzzleButtonView* button) {
      clicks.emplace_back(puzzle ? puzzle->puzzleUID.Str() : "", button);
    });
    return *gallery;
  }

  game::PackViewContainer& View(const std::string& pack) {
    game::PackViewContainer* view = gallery->PackViews.Get(pack).Get();
    EXPECT_NE(view, nullptr) << pack;
    return *view;
  }
  game::PuzzleButtonView& Button(const std::string& pack, const std::string& puzzle) {
    game::PuzzleButtonView* button = View(pack).PuzzleViews.Get(puzzle).Get();
    EXPECT_NE(button, nullptr) << pack << "/" << puzzle;
    return *button;
  }

  engine::HeadlessHarness harness;
  engine::testing::TempDir dir{"prismora-gallery"};
  engine::Preferences store{dir.Path() / "prefs.sqlite"};
  std::shared_ptr<game::PackInfoDictionary> packs = std::make_shared<game::PackInfoDictionary>();
  std::shared_ptr<engine::AssetBundle> general;
  std::shared_ptr<engine::AssetBundle> pack1;
  engine::ScrollView* scroll = nullptr;
  game::PuzzlesGaleryView* gallery = nullptr;
  std::vector<std::pair<std::string, game::PuzzleButtonView*>> clicks;
  std::function<void()> heldDecode;
};

}  // namespace gallery_test
