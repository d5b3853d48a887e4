// Test components that record their lifecycle callbacks into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine_test {

using Journal = std::vector<std::string>;

// Writes "<label>.<Callback>" for each callback it receives.
class Recorder : public engine::Component {
 public:
  // Leaves the journal null: callbacks then write nothing, while updates, lateUpdates and pauses
  // are still kept.
  Recorder() = default;
  // The journal is borrowed and must outlive the engine, since teardown can still call OnDisable
  // and OnDestroy.
  Recorder(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}

  int updates = 0;
  int lateUpdates = 0;
  // One entry per OnApplicationPause call, in order: true for a pause, false for a resume.
  std::vector<bool> pauses;

  const std::string& Label() const { return label_; }

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    Note("Update");
  }
  void LateUpdate() override {
    ++lateUpdates;
    Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override {
    pauses.push_back(paused);
    Note(paused ? "Pause" : "Resume");
  }

 private:
  // With the label "a", Awake is written as "a.Awake"; tests compare these strings exactly.
  void Note(const char* what) {
    if (journal_) journal_->push_back(label_ + "." + what);
  }
  Journal* journal_ = nullptr;
  std::string label_;
};

}  // namespace engine_test
