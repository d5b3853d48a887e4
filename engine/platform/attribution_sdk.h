// AttributionSdk: the install-attribution SDK of the desktop, which records its start.
//
// The game hands it the developer key and the application id and starts it with the key and the name
// of the object that receives its callbacks. There is no attribution service on desktop: `Start` logs
// "Attribution started for <app id>" and appends one JSON line {"app_id", "callback_object", "time"} to
// "attribution.jsonl" in the persistent data folder. The developer key is checked for presence only;
// it is never logged or written. An engine service: `engine.Service<AttributionSdk>()`.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Engine;

class AttributionSdk {
 public:
  static constexpr const char* kFileName = "attribution.jsonl";

  explicit AttributionSdk(Engine& engine) : engine_(engine) {}

  void SetDevKey(const std::string& key) { hasDevKey_ = !key.empty(); }
  void SetAppId(const std::string& appId) { appId_ = appId; }
  void Start(const std::string& devKey, const std::string& callbackObjectName);

  bool IsStarted() const { return started_; }
  std::filesystem::path File() const;

 private:
  Engine& engine_;
  std::string appId_;
  bool hasDevKey_ = false;
  bool started_ = false;
};

}  // namespace engine
