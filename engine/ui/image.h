// Image: a rectangle filled with a sprite or a plain colour, optionally cut to a rounded rectangle or a
// circle (the fragment stage cuts it with a signed distance, antialiased, so clean shapes need no art).
//
// Without a sprite the image is its colour. A sprite is a texture and the part of it to show; the colour
// tints it. `Circle` uses half the smaller side as the radius (an ellipse is not drawn: a non-square rect
// gives a pill shape); `RoundedRectangle` clamps `cornerRadius` (canvas units) to half the smaller side.
#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine {

struct Sprite {
  std::shared_ptr<Texture2D> texture;
  UiRect uv{0, 0, 1, 1};  // part of the texture (0..1, v up)
  std::string name;
};

enum class ImageShape { Rectangle, RoundedRectangle, Circle };

class Image : public Graphic {
 public:
  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  ImageShape Shape() const { return shape_; }
  void SetShape(ImageShape shape) { shape_ = shape; }
  float CornerRadius() const { return cornerRadius_; }
  void SetCornerRadius(float radius) { cornerRadius_ = radius; }

  void CollectQuads(UiSystem& ui, float canvasScale, std::vector<UiQuad>& out) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  ImageShape shape_ = ImageShape::Rectangle;
  float cornerRadius_ = 16.0f;
};

}  // namespace engine
