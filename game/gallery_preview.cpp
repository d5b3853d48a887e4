/*
 * Shows the gallery on its own in two steps. The load step collects templates, bundles and pack
 * records from disk into a GalleryPreview and reports what stops it as a failure. The build step
 * hands these to the managers the gallery relies on, makes up a progress through Game, and then
 * sets up the canvas, the list and the view. The managers and the progress are filled before the
 * view is initialized.
 */
#include "game/gallery_preview.h"

#include <algorithm>

#include "content/assets_manager.h"
#include "content/locale_manager.h"
#include "engine/assets/manifest.h"
#include "engine/log/log.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "game/game.h"
#include "settings/shipped_stream.h"
#include "ui/gallery_list.h"
#include "ui/puzzles_galery_view.h"

namespace game {

namespace {

constexpr const char* kStoreFile = "gallery-preview.sqlite";

// Scrolls once the list has been laid out.
engine::Routine ScrollRoutine(engine::Ref<engine::ScrollView> scroll, float position) {
  // The view is looked up through its Ref after the wait, since it may be gone by the next frame.
  co_await engine::NextFrame{};
  if (engine::ScrollView* view = scroll.Get()) view->SetVerticalNormalizedPosition(position);
}

}  // namespace

engine::Result<std::shared_ptr<GalleryPreview>> LoadGalleryPreview(const std::filesystem::path& contentDir,
                                                                   const std::string& language, int solved,
                                                                   float scroll) {
  // bonusOpen keeps its default of false here; a caller that wants the nested packs open sets it
  // on the result before building.
  auto preview = std::make_shared<GalleryPreview>();
  preview->solved = std::max(solved, 0);
  preview->scroll = std::clamp(scroll, 0.0f, 1.0f);
  auto generalUi = LoadTemplatePreview(contentDir, "general_ui/PackViewContainer", language);
  if (!generalUi) return engine::Failure(generalUi.Error());
  preview->generalUi = std::move(*generalUi);
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code overload a missing folder gives an empty loop instead of an exception; the
  // load then ends at the check for an empty pack dictionary.
  for (const auto& entry : std::filesystem::directory_iterator(contentDir / "resources", ec)) {
    const std::string file = entry.path().filename().string();
    // rfind from position 0 can match at the start of the name alone, so it is a prefix test.
    // "pack_3.bytes" passes and is kept as "pack_3".
    if (file.rfind("pack_", 0) == 0 && entry.path().extension() == ".bytes")
      names.push_back(entry.path().stem().string());
  }
  // The order in which a folder lists its entries is unspecified, so the names are sorted to give
  // the same result on each machine. They sort as text: "pack_10" comes before "pack_2".
  std::sort(names.begin(), names.end());
  preview->packs = std::make_shared<PackInfoDictionary>();
  for (const std::string& name : names) {
    if (!engine::IsPlainName(name)) continue;
    auto read = ReadShippedStream<PuzzlePackInfo>(contentDir, name, "pack");
    // One unreadable stream, or a record without an identifier, is left out and does not fail the
    // whole load.
    if (!read || !*read || (*read)->packUID.IsNoneOrEmpty()) continue;
    std::shared_ptr<PuzzlePackInfo> pack = std::move(*read);
    preview->packs->Set(pack->packUID.Str(), pack);
    // The bundle is found by the identifier inside the record, not by the stream's file name. A
    // pack whose bundle does not open stays in the dictionary.
    if (auto bundle = engine::AssetBundle::LoadFromFile(contentDir / "bundles" / pack->packUID.Str())) {
      preview->packBundles.emplace_back(pack->packUID.Str(), std::move(bundle));
    }
  }
  if (preview->packs->Empty()) return engine::Failure("no pack streams in " + (contentDir / "resources").string());
  return preview;
}

void BuildGalleryPreview(engine::Scene& scene, GalleryPreview& preview) {
  engine::Engine& engine = scene.GetEngine();
  AssetsManager& assets = AssetsManager::Instance();
  assets.AddNewBundle(std::string(AssetsManager::kGeneralUiBundle), preview.generalUi->bundle);
  for (const auto& [name, bundle] : preview.packBundles) assets.AddNewBundle(name, bundle);
  LocaleManager::Instance().InitLocaleDictionary(preview.generalUi->table);
  ConfigManager::Instance().PuzzlePackInfos = preview.packs;

  // A progress of the preview's own, with the first puzzles of the first shown pack solved.
  preview.store =
      std::make_shared<engine::Preferences>(engine.Service<engine::DataFolders>().PersistentDataPath() / kStoreFile);
  // Emptied so that solves from an earlier preview do not add to this one.
  preview.store->DeleteAll();
  Game& game = Game::Instance();
  game.SetEnabled(false);  // the game's start-up stays out of the preview: it would load its own scenes
  // Has to come before the solves below: Game::SaveSolvedPuzzle returns without doing anything
  // while there is no SaveController.
  game.CreateProgress(*preview.store);
  for (const auto& [uid, pack] : *preview.packs) {
    // Passes over nested, unavailable and empty entries; the first pack that gets past this line
    // is filled, and the break ends the search.
    if (!pack || pack->isNested || pack->playCond == PuzzlePlayConditions::NOT_AVAILABLE || !pack->puzzles) continue;
    // Stops at the pack's size when more solves are asked for. The difficulty cycles through 0, 1,
    // 2: with solved = 5 the puzzles get 0, 1, 2, 0, 1. A null entry still uses up its index.
    for (int i = 0; i < std::min(preview.solved, pack->puzzles->Count()); ++i) {
      if (const auto& puzzle = (*pack->puzzles)[i]) game.SaveSolvedPuzzle(*puzzle, static_cast<uint8_t>(i % 3), uid);
    }
    break;
  }
  if (preview.bonusOpen && game.UserProgress()) {
    for (const auto& [uid, pack] : *preview.packs) {
      if (!pack || !pack->isNested) continue;
      auto progress = std::make_shared<PackProgress>();
      progress->packUID = pack->packUID;
      progress->puzzles = MakeRecordList<PuzzleProgress>();
      // The ad count is set to exactly what the pack needs to unlock. This record goes into the
      // progress in memory and is not written to the store here.
      progress->adsWatched = static_cast<int>(pack->needToUnlock);
      if (!game.UserProgress()->packs) game.UserProgress()->packs = MakeRecordList<PackProgress>();
      game.UserProgress()->packs->Add(progress);
    }
  }

  engine::GameObject& canvasObject = scene.CreateObject("PreviewCanvas");
  engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.SetMatchWidthOrHeight(0.5f);
  engine::GameObject& back = scene.CreateObject("Backdrop", &canvas.GetTransform());
  engine::RectTransform::Place(back, {0, 0}, {1, 1}, {0, 0});
  back.AddComponent<engine::Image>().SetColor({0.55f, 0.62f, 0.78f, 1});
  const GalleryList list = BuildGalleryList(engine, canvas.GetTransform());
  auto& gallery = list.list->AddComponent<PuzzlesGaleryView>();
  gallery.PackViewContainerTemplate = preview.generalUi->document;
  gallery.PacksContainer = list.content;
  gallery.Init([](const std::shared_ptr<PrismoraInfo>& puzzle, PuzzleButtonView*) {
    engine::Log::Info("Gallery preview: clicked " + (puzzle ? puzzle->puzzleUID.Str() : std::string()));
  });
  gallery.StartRoutine(gallery.UpdateAllSolvedPuzzles());
  // A vertical position of 1 is the top of the list, while the preview counts from the top down,
  // hence the reversal: scroll 0.25 becomes 0.75.
  gallery.StartRoutine(ScrollRoutine(engine::Ref<engine::ScrollView>(list.scroll), 1.0f - preview.scroll));
  engine::Log::Info("Gallery preview: " + std::to_string(gallery.PackViews.Count()) + " pack views");
}

}  // namespace game
