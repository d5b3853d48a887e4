// Small builders for UI tests: a canvas on a harness and elements with a given rectangle.
#pragma once

#include <string>

#include "engine/testing/headless_harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace ui_test {

inline engine::RectTransform& MakeRect(engine::Engine& engine, const std::string& name, engine::Transform* parent,
                                       glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size,
                                       glm::vec2 anchored = glm::vec2(0.0f), glm::vec2 pivot = glm::vec2(0.5f)) {
  return engine::RectTransform::Place(engine.CreateObject(name, parent), anchorMin, anchorMax, size, anchored, pivot);
}

inline engine::Canvas& MakeCanvas(engine::Engine& engine, const std::string& name = "Canvas") {
  return engine.CreateObject(name).AddComponent<engine::Canvas>();
}

// A centred image of `size` at `anchored` from the parent's centre.
inline engine::Image& MakeImage(engine::Engine& engine, const std::string& name, engine::Transform* parent,
                                glm::vec2 size, glm::vec2 anchored = glm::vec2(0.0f)) {
  engine::RectTransform& rect = MakeRect(engine, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, size, anchored);
  return rect.GetGameObject().AddComponent<engine::Image>();
}

inline engine::Button& MakeButton(engine::Engine& engine, const std::string& name, engine::Transform* parent,
                                  glm::vec2 size, glm::vec2 anchored = glm::vec2(0.0f)) {
  engine::Image& image = MakeImage(engine, name, parent, size, anchored);
  return image.GetGameObject().AddComponent<engine::Button>();
}

// World (screen) rectangle of an element: lower-left corner and size.
inline engine::UiRect WorldRect(const engine::RectTransform& rect) {
  glm::vec3 corners[4];
  rect.GetWorldCorners(corners);
  return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

}  // namespace ui_test
