/*
 * Turns an image into at most one quad, with the values the corner cut needs when the shape is not
 * a plain rectangle.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/ui_system.h"

namespace engine {

void Image::CollectQuads(UiSystem& ui, float canvasScale, std::vector<UiQuad>& out) {
  (void)canvasScale;
  const UiRect rect = GetRectTransform().GetRect();
  if (rect.width <= 0 || rect.height <= 0) return;
  UiQuad quad;
  quad.rect = rect;
  quad.color = FinalColor();
  if (sprite_ && sprite_->texture) {
    quad.texture = sprite_->texture.get();
    quad.uv = sprite_->uv;
  } else {
    quad.uv = ui.Atlas().WhiteUV();
  }
  if (shape_ != ImageShape::Rectangle) {
    // In a 200 x 80 rectangle half is 40: a circle gets radius 40 and a corner radius of 60 is
    // clamped to 40.
    const float half = std::min(rect.width, rect.height) * 0.5f;
    quad.mode = UiShapeMode::RoundedRect;
    quad.halfSize = rect.Size() * 0.5f;
    quad.centre = rect.Center();
    quad.radius = shape_ == ImageShape::Circle ? half : std::clamp(cornerRadius_, 0.0f, half);
  }
  out.push_back(quad);
}

}  // namespace engine
