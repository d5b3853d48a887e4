// Scenes: named builder functions that fill the world, and the loading of one in place of another.
//
// A scene is registered once by name with a builder, `RegisterScene("Main", [](Scene& s) {...})`; the
// builder creates the scene's objects through the Scene it is given. `LoadScene(name)`:
//   - during a frame, the load is queued and happens at the very end of the frame, after the deferred
//     Destroys (the last stage of the frame); a later LoadScene in the same frame replaces the request;
//   - between frames (start-up, tests), it happens at once.
// Loading destroys every root object not marked DontDestroyOnLoad (with their subtrees: OnDisable and
// OnDestroy run, their routines stop), restarts scene time, makes the new scene active and runs its
// builder; the new objects get Awake/OnEnable inside the builder and Start in the next frame.
// An unknown name logs the error "Scene '<name>' couldn't be loaded because it has not been registered"
// and the current scene stays.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Transform;

class Scene {
 public:
  Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

  const std::string& GetName() const { return name_; }
  Engine& GetEngine() const { return *engine_; }
  // Creates an object (see Engine::CreateObject).
  GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  // The engine's root objects, in order (objects kept across loads included).
  std::vector<GameObject*> RootObjects() const;

 private:
  Engine* engine_;
  std::string name_;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);

  // Registers (or replaces) the builder of the scene `name`.
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Loads a scene by name; see the header comment for when. Returns false (and logs) for an unknown name.
  bool LoadScene(std::string_view name);
  // The scene loaded last; before any load an empty scene named "".
  Scene& ActiveScene() { return active_; }
  const Scene& ActiveScene() const { return active_; }
  // The name of a load waiting for the end of the frame, if any.
  const std::optional<std::string>& PendingLoad() const { return pending_; }
  // How many loads have happened.
  int LoadCount() const { return loadCount_; }

  // Called by the engine at the end of each frame.
  void ProcessPendingLoad();

  static std::string UnknownSceneMessage(std::string_view name);

 private:
  void LoadNow(const std::string& name);

  Engine& engine_;
  std::unordered_map<std::string, SceneBuilder> builders_;
  Scene active_;
  std::optional<std::string> pending_;
  int loadCount_ = 0;
};

}  // namespace engine
