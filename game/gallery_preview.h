// Gallery preview: a developer's look at the gallery of the built content as the menu shows it, with
// some puzzles solved, without the rest of the game.
//
// `LoadGalleryPreview` opens the content folder's general interface bundle and pack bundles, its pack
// streams ("resources/pack_*.bytes", in name order) and the locale table of `language`.
// `BuildGalleryPreview` makes a progress of its own (a preferences file "gallery-preview.sqlite" in the
// persistent data folder, emptied first) with the first `solved` puzzles of the first shown pack solved
// at rising difficulties (and, with `bonusOpen`, every nested pack's ads watched), puts a scrolling list like the
// menu's on a canvas, builds the gallery into it and marks the solves; the thumbnails of the pack views on screen
// follow frame by frame.
//
// The game opens it with `--ui-gallery` (app/template_preview_command_line.h).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/config_manager.h"
#include "engine/assets/bundle.h"
#include "engine/core/result.h"
#include "engine/core/scene.h"
#include "engine/platform/preferences.h"
#include "ui/template_preview.h"

namespace game {

struct GalleryPreview {
  std::shared_ptr<TemplatePreview> generalUi;  // the pack view template, its bundle and the texts
  std::vector<std::pair<std::string, std::shared_ptr<engine::AssetBundle>>> packBundles;
  std::shared_ptr<PackInfoDictionary> packs;
  int solved = 0;
  float scroll = 0;                            // how far down the list is scrolled: 0 the top, 1 the bottom
  bool bonusOpen = false;                      // every nested pack shown open (its ads watched)
  std::shared_ptr<engine::Preferences> store;  // the preview's progress, made by BuildGalleryPreview
};

// Fails (one line) when the bundle, the template, the table or every pack is missing.
engine::Result<std::shared_ptr<GalleryPreview>> LoadGalleryPreview(const std::filesystem::path& contentDir,
                                                                   const std::string& language, int solved,
                                                                   float scroll);

void BuildGalleryPreview(engine::Scene& scene, GalleryPreview& preview);

}  // namespace game
