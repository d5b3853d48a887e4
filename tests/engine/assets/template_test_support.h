// Components used by the template tests: one with a field of every kind, registered with the global
// registry the way game components register (template_test_support.cpp).
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template_document.h"
#include "engine/assets/text_asset.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/color.h"
#include "engine/render/mesh.h"

namespace templates_test {

enum class Mode { Off, Slow, Fast = 7 };

class Probe : public engine::Component {
 public:
  bool Flag = false;
  int32_t Count = 0;
  uint8_t Small = 0;
  int64_t Big = 0;
  float Speed = 0;
  double Precise = 0;
  std::string Label;
  glm::vec2 Size{0.0f};
  glm::vec3 Offset{0.0f};
  glm::vec4 Weights{0.0f};
  glm::quat Turn{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Color Tint = engine::Color::White();
  Mode Speeds = Mode::Off;
  engine::Ref<engine::GameObject> Target;
  engine::Ref<engine::Transform> Anchor;
  engine::Ref<Probe> Peer;
  std::vector<engine::Ref<Probe>> Peers;
  std::vector<int> Numbers;
  std::vector<std::string> Words;
  std::shared_ptr<engine::Mesh> Shape;
  std::shared_ptr<engine::TextAsset> Notes;
  std::vector<std::shared_ptr<engine::Mesh>> Shapes;
  std::shared_ptr<engine::TemplateDocument> Prefab;

  // What Awake saw: the fields are set before it runs.
  int awakeCount = 0;
  float speedAtAwake = -1;
  engine::GameObject* targetAtAwake = nullptr;
  Probe* peerAtAwake = nullptr;

 protected:
  void Awake() override {
    ++awakeCount;
    speedAtAwake = Speed;
    targetAtAwake = Target.Get();
    peerAtAwake = Peer.Get();
  }
};

// A second type, for references of the wrong type and for component look-ups by object id.
class Marker : public engine::Component {
 public:
  int Value = 0;
};

// Not registered: documents cannot name it, and writing leaves it out.
class Unlisted : public engine::Component {};

}  // namespace templates_test
