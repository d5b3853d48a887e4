/*
 * Adds the options of the two interface previews to the command line and turns the parsed values
 * into a registered scene. RegisterTemplatePreviewCommandLine has to run before parsing and
 * StartTemplatePreview after it, on the same options. Content is loaded first, and the scene is
 * registered only when that succeeded. Both previews use one scene name, so a run shows one of
 * them; the gallery wins when both are asked for.
 */
#include "app/template_preview_command_line.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "game/gallery_preview.h"
#include "puzzle/shipped_puzzle.h"
#include "ui/template_preview.h"

namespace game {

namespace {
constexpr const char* kSceneName = "ui-template";
}  // namespace

// CLI11 keeps references to the members, so `options` must stay alive until parsing is done. An
// option that is not given leaves its member's default. The checks refuse a bad value during
// parsing, before StartTemplatePreview sees it.
void RegisterTemplatePreviewCommandLine(CLI::App& cli, TemplatePreviewCommandLine& options) {
  cli.add_option("--ui-template", options.uiTemplate,
                 "Show one interface template (BUNDLE/NAME) of the shipped content over a stand-in screen")
      ->option_text("BUNDLE/NAME");
  cli.add_option("--ui-language", options.language, "Language of --ui-template's texts (default: en)")
      ->check(CLI::IsMember({"en", "ru"}))
      ->option_text("en|ru");
  cli.add_option("--ui-backdrop", options.backdrop, "Stand-in screen under --ui-template: menu (the default) or puzzle")
      ->check(CLI::IsMember({"menu", "puzzle"}))
      ->option_text("menu|puzzle");
  cli.add_flag("--ui-gallery", options.gallery, "Show the gallery of the shipped content, some puzzles solved");
  cli.add_option("--ui-gallery-solved", options.gallerySolved,
                 "N puzzles solved in --ui-gallery, 0 to 1000 (default: 6)")
      ->check(CLI::Range(0, 1000))
      ->option_text("N");
  cli.add_option("--ui-gallery-scroll", options.galleryScroll,
                 "How far down --ui-gallery is scrolled, 0 to 1 (default: 0)")
      ->check(CLI::Range(0.0, 1.0))
      ->option_text("FRACTION");
  cli.add_flag("--ui-gallery-bonus", options.galleryBonus, "Open the nested bonus packs in --ui-gallery");
}

bool StartTemplatePreview(engine::Engine& engine, const TemplatePreviewCommandLine& options,
                          const std::string& contentDir, std::string& sceneName) {
  const std::filesystem::path content = contentDir.empty() ? DefaultContentDir() : std::filesystem::path(contentDir);
  if (options.gallery) {
    engine::Result<std::shared_ptr<GalleryPreview>> loadedGallery =
        LoadGalleryPreview(content, options.language, options.gallerySolved, options.galleryScroll);
    if (!loadedGallery) {
      std::fprintf(stderr, "prismora: cannot open the gallery: %s\n", loadedGallery.Error().c_str());
      return false;
    }
    std::shared_ptr<GalleryPreview> gallery = std::move(*loadedGallery);
    gallery->bonusOpen = options.galleryBonus;
    // The lambda shares ownership of the loaded gallery, which keeps it alive after this function
    // returns, for when the engine builds the scene.
    engine.RegisterScene(kSceneName, [gallery](engine::Scene& scene) { BuildGalleryPreview(scene, *gallery); });
    sceneName = kSceneName;
    return true;
  }
  // With neither preview asked for, `sceneName` stays as the caller set it.
  if (options.uiTemplate.empty()) return true;
  auto loaded = LoadTemplatePreview(content, options.uiTemplate, options.language);
  if (!loaded) {
    std::fprintf(stderr, "prismora: cannot open the template %s: %s\n", options.uiTemplate.c_str(),
                 loaded.Error().c_str());
    return false;
  }
  std::shared_ptr<TemplatePreview> preview = std::move(*loaded);
  // The parser lets only "menu" and "puzzle" through, so whatever is not "puzzle" means the menu.
  preview->backdrop = options.backdrop == "puzzle" ? PreviewBackdrop::Puzzle : PreviewBackdrop::Menu;
  engine.RegisterScene(kSceneName, [preview](engine::Scene& scene) { BuildTemplatePreview(scene, *preview); });
  sceneName = kSceneName;
  return true;
}

}  // namespace game
