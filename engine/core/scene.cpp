/*
 * Keeps scene builders by name and swaps the world from one scene to another. LoadScene only
 * checks the name, then runs LoadNow at once or, inside a frame, leaves it to ProcessPendingLoad.
 * A Scene holds no objects itself: it carries a name and forwards to the engine.
 */
#include "engine/core/scene.h"

#include "engine/core/engine.h"
#include "engine/core/guarded_call.h"
#include "engine/log/log.h"

namespace engine {

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  return engine_->CreateObject(std::move(name), parent);
}

std::vector<GameObject*> Scene::RootObjects() const { return engine_->RootObjects(); }

SceneManager::SceneManager(Engine& engine) : engine_(engine), active_(engine, "") {}

std::string SceneManager::UnknownSceneMessage(std::string_view name) {
  return "Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered";
}

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
  builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) const { return builders_.count(std::string(name)) != 0; }

bool SceneManager::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error(UnknownSceneMessage(name));
    return false;
  }
  if (engine_.IsInFrame()) {
    pending_ = std::string(name);
  } else {
    LoadNow(std::string(name));
  }
  return true;
}

void SceneManager::ProcessPendingLoad() {
  if (!pending_) return;
  std::string name = std::move(*pending_);
  // Cleared before loading, so a LoadScene call made by the builder during this load can queue a
  // fresh request without it being wiped afterwards.
  pending_.reset();
  LoadNow(name);
}

void SceneManager::LoadNow(const std::string& name) {
  engine_.DestroyAllObjects(/*keepDontDestroyOnLoad=*/true);
  engine_.GetClock().ResetSceneTime();
  // Assigned in place, so a reference from ActiveScene() stays valid but now names the new scene.
  active_ = Scene(engine_, name);
  ++loadCount_;
  // Copy the builder: it may register scenes itself.
  SceneBuilder builder = builders_.at(name);
  GuardedCall([&] { builder(active_); }, [&] { return "the builder of the scene '" + name + "'"; });
}

}  // namespace engine
