#include "app/template_preview_command_line.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "puzzle/shipped_puzzle.h"
#include "ui/template_preview.h"

namespace game {

namespace {
constexpr const char* kSceneName = "ui-template";
}  // namespace

void RegisterTemplatePreviewCommandLine(CLI::App& cli, TemplatePreviewCommandLine& options) {
  cli.add_option("--ui-template", options.uiTemplate,
                 "Show one interface template (BUNDLE/NAME) of the shipped content over a stand-in screen");
  cli.add_option("--ui-language", options.language, "Language of --ui-template's texts")
      ->check(CLI::IsMember({"en", "ru"}))
      ->capture_default_str();
  cli.add_option("--ui-backdrop", options.backdrop, "Stand-in screen under --ui-template: menu or puzzle")
      ->check(CLI::IsMember({"menu", "puzzle"}))
      ->capture_default_str();
}

bool StartTemplatePreview(engine::Engine& engine, const TemplatePreviewCommandLine& options,
                          const std::string& contentDir, std::string& sceneName) {
  if (options.uiTemplate.empty()) return true;
  const std::filesystem::path content = contentDir.empty() ? DefaultContentDir() : std::filesystem::path(contentDir);
  std::string error;
  std::shared_ptr<TemplatePreview> preview = LoadTemplatePreview(content, options.uiTemplate, options.language, error);
  if (!preview) {
    std::fprintf(stderr, "prismora: cannot open the template %s: %s\n", options.uiTemplate.c_str(), error.c_str());
    return false;
  }
  preview->backdrop = options.backdrop == "puzzle" ? PreviewBackdrop::Puzzle : PreviewBackdrop::Menu;
  engine.RegisterScene(kSceneName, [preview](engine::Scene& scene) { BuildTemplatePreview(scene, *preview); });
  sceneName = kSceneName;
  return true;
}

}  // namespace game
