// Rotate: spins its object at a constant rate about the object's own axes.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace game {

class Rotate : public engine::Component {
 public:
  glm::vec3 Angle{0, 0, 10};  // degrees per second about the own x, y and z axes; set in the template

 protected:
  void Update() override;
};

}  // namespace game
