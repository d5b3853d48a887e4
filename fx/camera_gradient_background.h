// CameraGradientBackground: a plane with a vertical colour gradient behind everything a camera sees.
//
// At creation (Awake) it builds a quad as high as the camera's orthographic view and twice as wide,
// places it as the camera's child "Gradient Plane" just in front of the far clip plane, on the render
// layer `GradientLayer`, and colours it `TopColor` along its upper edge blending into `BottomColor`
// along its lower one. When the camera's view changes later (the window is resized, or the puzzle's
// framing widens the view of a tall screen), the plane is scaled to cover the new view. The colours come from the
// general settings' `topColor` and `bottomColor` (HTML notation, through IBackgroundColors: fx/background_colors.h);
// when either is missing or empty the component's own colours are kept and "Empty colors!" is logged. Without a camera
// on its object nothing is built and
// "[ERROR] CameraGradientBackground must be attached to the Camera!" is logged.
//
// A camera that clears to a solid colour and draws the plane's layer paints the gradient with clears
// instead (engine::Camera::SetBackgroundGradient: bands of scissored clears, within one level of the
// quad's colours) and the plane's renderer is switched off: a full-screen program costs many times a clear
// on a fill-bound GPU. The plane is drawn as a quad otherwise (a camera that keeps what is below it).
//
// `Mat` is the plane's material (a vertex-colour shader; set in the scene); the plane draws with its own
// copy. When the scene gives none, a material of the shipped "vertex_color" shader is used.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace game {

class CameraGradientBackground : public engine::Component {
 public:
  static constexpr std::string_view kNoCameraError = "[ERROR] CameraGradientBackground must be attached to the Camera!";
  static constexpr std::string_view kEmptyColorsError = "Empty colors!";
  static constexpr const char* kPlaneName = "Gradient Plane";

  engine::Color TopColor{0, 0, 1, 1};
  engine::Color BottomColor = engine::Color::White();
  int GradientLayer = 7;  // render layer of the plane, 0..31
  std::shared_ptr<engine::Material> Mat;

  // The gradient quad for a view of half height `h` and half width `w` (at z 1, top two vertices first).
  static std::shared_ptr<engine::Mesh> MakeGradientMesh(float w, float h, const engine::Color& top,
                                                        const engine::Color& bottom);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  void ReadSettingsColors();
  // The plane's scale that makes the quad built for (builtW_, builtH_) cover a view of half size (w, h).
  glm::vec3 CoveringScale(float w, float h) const;
  // Hands the gradient to the camera's clear, or draws the plane, as the camera's clear and mask allow.
  void ChooseClearsOrPlane(engine::Camera& camera);

  engine::Ref<engine::Transform> plane_;
  float builtW_ = 0.0f;
  float builtH_ = 0.0f;
};

}  // namespace game
