// The scrolling list the gallery lives in, built in code the way the "Main" scene's generator
// (assets/sources/main_scene_gallery.py) lays it out: stretched over its parent less a header at the top
// and the Play button's room at the bottom, a clear image that catches drags, a mask, a scroll view and
// the content `PacksContainer` (pack views centred in a vertical layout, the content as tall as they
// are). For the previews, tests and benchmarks that show a gallery without the scene.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"

namespace game {

struct GalleryList {
  static constexpr float kHeader = 200;      // units left free at the top
  static constexpr float kPlayButton = 260;  // units left free at the bottom
  static constexpr float kPackSpacing = 48;

  engine::GameObject* list = nullptr;  // carries the mask and the scroll view; the gallery goes here
  engine::RectTransform* content = nullptr;
  engine::ScrollView* scroll = nullptr;
};

GalleryList BuildGalleryList(engine::Engine& engine, engine::Transform& parent);

}  // namespace game
