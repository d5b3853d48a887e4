/*
 * Loads one interface template with a language table, then builds it in a scene over a plain
 * backdrop. Loading does the file access and validation and returns either a filled
 * TemplatePreview or a one-line failure. Building takes that result, lays down the canvas,
 * backdrop and safe area, hands the table to LocaleManager, and only then instantiates the
 * template. A final walk over the copy replaces string ids that are still showing, using the map
 * prepared during loading.
 */
#include "ui/template_preview.h"

#include <vector>

#include "content/locale_manager.h"
#include "engine/assets/manifest.h"
#include "engine/log/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "settings/records/locale_data.h"
#include "settings/shipped_stream.h"
#include "ui/ui_safe_area.h"

namespace game {

namespace {

// Searching backwards from position 0 can match only at the start, so this is a prefix test:
// "SID_PLAY" passes, "MY_SID_PLAY" does not.
bool IsSid(const std::string& text) { return text.rfind("SID_", 0) == 0; }

engine::RectTransform& Rect(engine::Scene& scene, const char* name, engine::Transform* parent, glm::vec2 anchorMin,
                            glm::vec2 anchorMax, glm::vec2 size, glm::vec2 anchored) {
  return engine::RectTransform::Place(scene.CreateObject(name, parent), anchorMin, anchorMax, size, anchored);
}

// Raycasts are turned off so that the backdrop's shapes do not catch pointer input meant for the
// template.
void Fill(engine::RectTransform& rect, engine::Color color, engine::ImageShape shape, float radius) {
  auto& image = rect.GetGameObject().AddComponent<engine::Image>();
  image.SetColor(color);
  image.SetShape(shape);
  image.SetCornerRadius(radius);
  image.SetRaycastTarget(false);
}

// A flat stand-in for the screen a panel opens over, so a pop-up's dimmer and box can be judged against
// something: the menu (a top bar and two columns of tiles) or the puzzle screen (the puzzle scene's dark
// background with a placeholder where a puzzle sits).
void BuildBackdrop(engine::Scene& scene, engine::Transform& canvas, PreviewBackdrop kind) {
  // Anchors at opposite corners with zero extra size stretch this object over the whole canvas.
  engine::RectTransform& back = Rect(scene, "Backdrop", &canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  if (kind == PreviewBackdrop::Puzzle) {
    Fill(back, {0.12f, 0.12f, 0.16f, 1}, engine::ImageShape::Rectangle, 0);
    Fill(Rect(scene, "Puzzle", &back, {0.5f, 0.5f}, {0.5f, 0.5f}, {640, 640}, {0, 300}), {0.3f, 0.34f, 0.45f, 1},
         engine::ImageShape::RoundedRectangle, 24);
    return;
  }
  Fill(back, {0.55f, 0.62f, 0.78f, 1}, engine::ImageShape::Rectangle, 0);
  Fill(Rect(scene, "Bar", &back, {0, 1}, {1, 1}, {0, 220}, {0, -110}), {0.33f, 0.41f, 1.0f, 1},
       engine::ImageShape::Rectangle, 0);
  // Tile centres are 490 apart across and 400 apart down; with tiles of 440 by 360 that leaves
  // gaps of 50 and 40.
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 2; ++column) {
      Fill(Rect(scene, "Tile", &back, {0.5f, 1}, {0.5f, 1}, {440, 360},
                {column == 0 ? -245.0f : 245.0f, -480.0f - 400.0f * static_cast<float>(row)}),
           {1, 1, 1, 0.9f}, engine::ImageShape::RoundedRectangle, 40);
    }
  }
}

// Handles the object itself, then its children recursively, without checking whether they are
// active. Text that is not an id, or an id missing from the map, is left alone.
void TranslateTree(engine::Transform& transform, const std::map<std::string, std::string>& texts) {
  if (auto* text = transform.GetGameObject().GetComponent<engine::Text>(); text && IsSid(text->GetText())) {
    if (auto found = texts.find(text->GetText()); found != texts.end()) text->SetText(found->second);
  }
  for (size_t i = 0; i < transform.ChildCount(); ++i) TranslateTree(*transform.GetChild(i), texts);
}

}  // namespace

engine::Result<std::shared_ptr<TemplatePreview>> LoadTemplatePreview(const std::filesystem::path& contentDir,
                                                                     const std::string& name,
                                                                     const std::string& language) {
  // Only the first slash splits the name. Without one, slash + 1 would wrap round to 0 and copy
  // the whole name into templateName, so that case is given an empty string and rejected below.
  const size_t slash = name.find('/');
  auto preview = std::make_shared<TemplatePreview>();
  preview->bundleName = name.substr(0, slash);
  preview->templateName = slash == std::string::npos ? std::string() : name.substr(slash + 1);
  if (slash == std::string::npos || !engine::IsPlainName(preview->bundleName) ||
      !engine::IsPlainName(preview->templateName)) {
    return engine::Failure("the template must be named BUNDLE/NAME, got \"" + name + "\"");
  }
  // The language becomes part of a file name further down, so it is checked before any path is
  // built from it.
  if (!engine::IsPlainName(language)) return engine::Failure("\"" + language + "\" is not a language code");
  const std::filesystem::path bundlePath = contentDir / "bundles" / preview->bundleName;
  preview->bundle = engine::AssetBundle::LoadFromFile(bundlePath);
  if (!preview->bundle) return engine::Failure("the bundle " + bundlePath.string() + " cannot be opened");
  // Checking for presence before loading lets a missing template and one that fails to load report
  // different messages.
  if (!preview->bundle->Contains(preview->templateName, engine::AssetKind::Template)) {
    return engine::Failure("the bundle " + preview->bundleName + " has no template " + preview->templateName);
  }
  preview->document = preview->bundle->LoadAsset<engine::TemplateDocument>(preview->templateName);
  if (!preview->document) {
    return engine::Failure("the template " + preview->templateName + " of " + preview->bundleName + " does not load");
  }
  const std::string tableName = "Locale_" + language;
  auto table = ReadShippedStream<LocaleData>(contentDir, tableName, "locale table");
  // Three outcomes are told apart, in this order: a read error, a null table when there is no such
  // stream, and a table without its entry list. Each check makes the next dereference valid.
  if (!table) return engine::Failure(table.Error());
  if (!*table) {
    return engine::Failure("no locale table for " + language + " (no " +
                           ShippedStreamPath(contentDir, tableName).string() + ")");
  }
  if (!(*table)->Data) return engine::Failure("the locale table for " + language + " has no entries");
  preview->table = std::move(*table);
  for (int i = 0; i < preview->table->Data->Count(); ++i) {
    const auto& entry = (*preview->table->Data)[i];
    // Null entries and entries without an id are skipped. emplace does not overwrite, so with two
    // entries for one id the earlier text stays.
    if (entry && !entry->SID.IsNoneOrEmpty()) preview->texts.emplace(entry->SID.Str(), entry->LString.Str());
  }
  return preview;
}

void TranslateLabels(engine::GameObject& root, const std::map<std::string, std::string>& texts) {
  TranslateTree(root.GetTransform(), texts);
}

// The preview must come from a successful load, since its document and bundle are dereferenced
// unchecked. The backdrop is made before the safe area, so the template's branch follows it among
// the canvas's children.
engine::GameObject* BuildTemplatePreview(engine::Scene& scene, const TemplatePreview& preview) {
  engine::GameObject& canvasObject = scene.CreateObject("PreviewCanvas");
  engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.SetMatchWidthOrHeight(0.5f);
  BuildBackdrop(scene, canvas.GetTransform(), preview.backdrop);
  // As in the game, the template goes under a safe-area root, which keeps it clear of the cut-outs of
  // the simulated phone (--safe-area).
  engine::RectTransform& safeArea = Rect(scene, "SafeArea", &canvas.GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  safeArea.GetGameObject().AddComponent<UISafeArea>();
  // The labels' LocaleText components translate through the localization manager, as in the game.
  LocaleManager::Instance().InitLocaleDictionary(preview.table);
  // The dictionary has to be set before this call so that label components find it once they
  // exist. On a null result the canvas and backdrop stay in the scene.
  engine::GameObject* copy = engine::Instantiate(scene.GetEngine(), *preview.document, *preview.bundle, &safeArea);
  if (!copy) return nullptr;
  TranslateLabels(*copy, preview.texts);
  engine::Log::Info("UI template " + preview.bundleName + "/" + preview.templateName);
  return copy;
}

}  // namespace game
