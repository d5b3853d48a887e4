// Scene documents: scenes described as template documents and loaded by name through the SceneManager.
//
// A scene document has the template format (engine/assets/template_document.h) with any number of root
// objects. Registering one gives the engine's SceneManager a builder under the scene's name; loading the
// scene (Engine::LoadScene) then replaces the current scene as usual and makes the document's roots in
// order, with their own names, references wired across the whole document and Awake/OnEnable at once.
// The document is read once, at registration (its errors are logged then); each load instantiates it
// afresh, so field value errors are logged at each load.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/asset_resolver.h"
#include "engine/assets/template_document.h"

namespace engine {

class Engine;

// Registers (or replaces) the scene `name` built from `document`. Asset names resolve through `resolver`,
// or, when it is null, through the document's own resolver at each load. The builder holds both.
void RegisterSceneDocument(Engine& engine, std::string name, std::shared_ptr<const TemplateDocument> document,
                           std::shared_ptr<const AssetResolver> resolver = nullptr);
// Reads `text` (named after the scene in messages) and registers it. Text that is not a readable
// document registers nothing and returns false (the errors are logged).
bool RegisterSceneDocument(Engine& engine, std::string name, std::string_view text,
                           std::shared_ptr<const AssetResolver> resolver = nullptr);
// Registers every "<name>.scene.json" file directly in `folder` as the scene <name>. Returns how many
// were registered; a folder that cannot be read logs an error and registers none.
int RegisterSceneFolder(Engine& engine, const std::filesystem::path& folder,
                        const std::shared_ptr<const AssetResolver>& resolver = nullptr);

}  // namespace engine
