// Template preview: a developer's look at one interface template of the built content, without the game
// around it.
//
// `LoadTemplatePreview` opens the asset bundle "bundles/<BUNDLE>" of the content folder, takes its template
// NAME and the locale table "resources/Locale_<language>.bytes" (BinarySerializer stream). Names are
// checked as plain names before they touch a path. `BuildTemplatePreview` puts a stand-in screen (a flat
// menu-like backdrop, or the dark puzzle screen with a placeholder where the puzzle sits) on a canvas of
// the reference resolution, makes the template's copy over it, under a safe-area root (ui/ui_safe_area.h)
// as the game's panels are, and translates every label whose text is a
// string id ("SID_...") through the table, the way the game's labels translate themselves when they first
// show (the first entry of a SID wins; an unknown id stays as it is). Inactive parts of the copy are
// translated too, so they read right once shown.
//
// The game opens it with `--ui-template` (app/template_preview_command_line.h).
#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/bundle.h"
#include "engine/assets/template_document.h"
#include "engine/core/engine.h"
#include "engine/core/result.h"
#include "settings/records/locale_data.h"

namespace game {

enum class PreviewBackdrop { Menu, Puzzle };

struct TemplatePreview {
  PreviewBackdrop backdrop = PreviewBackdrop::Menu;
  std::string bundleName;
  std::string templateName;
  std::shared_ptr<engine::AssetBundle> bundle;  // keep alive while the copy's assets are in use
  std::shared_ptr<engine::TemplateDocument> document;
  std::map<std::string, std::string> texts;  // SID -> text of the chosen language
  std::shared_ptr<LocaleData> table;         // the chosen language's table, for the localization manager
};

// `name` is "BUNDLE/NAME"; `language` a locale table's language code. Fails (one line) when a name is
// malformed, the bundle, the template or the table is missing or unreadable.
engine::Result<std::shared_ptr<TemplatePreview>> LoadTemplatePreview(const std::filesystem::path& contentDir,
                                                                     const std::string& name,
                                                                     const std::string& language);

// Builds the preview into `scene`: the canvas, the backdrop and the template's copy (returned; null when
// the template has no single root).
engine::GameObject* BuildTemplatePreview(engine::Scene& scene, const TemplatePreview& preview);

// Replaces the text of every label under `root` (inactive ones included) whose text is a SID of `texts`.
void TranslateLabels(engine::GameObject& root, const std::map<std::string, std::string>& texts);

}  // namespace game
