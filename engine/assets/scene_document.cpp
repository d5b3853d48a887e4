/*
 * Lets template documents be loaded as scenes by name. RegisterSceneFolder reads each matching
 * file and passes its text to the text overload of RegisterSceneDocument, which parses it and
 * gives a readable document to the other overload. That one registers a builder lambda, so objects
 * are made only when the scene is loaded.
 */
#include "engine/assets/scene_document.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"

namespace engine {

void RegisterSceneDocument(Engine& engine, std::string name, std::shared_ptr<const TemplateDocument> document,
                           std::shared_ptr<const AssetResolver> resolver) {
  engine.RegisterScene(std::move(name), [document = std::move(document), resolver = std::move(resolver)](Scene& scene) {
    if (!document) return;
    // Resolved inside the lambda so that each load asks anew; the local shared_ptr keeps the
    // resolver alive while InstantiateAll works with its bare pointer.
    std::shared_ptr<const AssetResolver> assets = resolver ? resolver : document->Resolver();
    InstantiateAll(scene.GetEngine(), *document, assets.get());
  });
}

bool RegisterSceneDocument(Engine& engine, std::string name, std::string_view text,
                           std::shared_ptr<const AssetResolver> resolver) {
  // The name is copied here, since it is still needed below as the scene's name.
  std::shared_ptr<TemplateDocument> document = TemplateDocument::Parse(text, name);
  if (!document->IsReadable()) return false;
  RegisterSceneDocument(engine, std::move(name), std::move(document), std::move(resolver));
  return true;
}

int RegisterSceneFolder(Engine& engine, const std::filesystem::path& folder,
                        const std::shared_ptr<const AssetResolver>& resolver) {
  constexpr std::string_view kSuffix = ".scene.json";
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) {
    Log::Error("Scene folder '" + folder.string() + "' cannot be read: " + error.message());
    return 0;
  }
  int count = 0;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    const std::string file = it->path().filename().string();
    // A file called just ".scene.json" would give an empty scene name, so it is skipped.
    // "level1.scene.json" has 17 characters, 11 of them suffix, which leaves "level1".
    if (!it->is_regular_file(error) || file.size() <= kSuffix.size() || !file.ends_with(kSuffix)) continue;
    const Result<std::vector<uint8_t>> read = ReadWholeFile(it->path());
    if (!read.Ok()) {
      Log::Error("Scene file '" + it->path().string() + "' cannot be read: " + read.Error());
      continue;
    }
    if (RegisterSceneDocument(engine, file.substr(0, file.size() - kSuffix.size()), std::string(BytesAsText(*read)),
                              resolver)) {
      ++count;
    }
  }
  return count;
}

}  // namespace engine
