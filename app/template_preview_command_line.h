// The game's template preview option: one interface template of the built content over a stand-in
// screen (ui/template_preview.h), without the game around it.
//
//   prismora --ui-template BUNDLE/NAME [--ui-language en|ru] [--ui-backdrop menu|puzzle] [--content DIR]
//   prismora --ui-gallery [--ui-gallery-solved N] [--ui-gallery-scroll F] [--ui-gallery-bonus] [--ui-language en|ru]
//   [--content DIR]
//
// The second shows the gallery of the built content with N puzzles solved, scrolled F of the way down
// (game/gallery_preview.h).
// The scene is "ui-template"; it runs with the usual `--headless --frames N --screenshot PATH` options.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "engine/core/engine.h"

namespace game {

struct TemplatePreviewCommandLine {
  std::string uiTemplate;  // BUNDLE/NAME; empty: not asked
  std::string language = "en";
  std::string backdrop = "menu";  // "menu" or "puzzle"
  bool gallery = false;           // --ui-gallery
  int gallerySolved = 6;
  float galleryScroll = 0;
  bool galleryBonus = false;  // the nested packs shown open
};

void RegisterTemplatePreviewCommandLine(CLI::App& cli, TemplatePreviewCommandLine& options);

// When --ui-template was given: loads it (the content folder as --content gives it, empty for the default),
// registers the scene "ui-template" and sets `sceneName` to it. Returns false after printing why when the
// template cannot be opened; true otherwise (also when nothing was asked).
bool StartTemplatePreview(engine::Engine& engine, const TemplatePreviewCommandLine& options,
                          const std::string& contentDir, std::string& sceneName);

}  // namespace game
