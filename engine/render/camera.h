// Camera: a view of the world drawn to the window or to a render target.
//
// The camera looks along its object's +z (forward) with +y up, in the left-handed world; the projection
// turns that into GL's clip space, so the handedness lives here only. Perspective cameras take a vertical
// field of view in degrees; orthographic ones a half height (`OrthographicSize`) in world units.
//
// Screen coordinates are pixels with the origin at the bottom-left of the camera's target (the window or
// its render texture), as engine::Input reports the pointer. A screen point's z, where taken, is the
// distance in world units in front of the camera along its forward axis.
//
// Every enabled camera on an active object renders each frame, in ascending `Depth` (then creation order),
// drawing the renderers whose layer is in its `CullingMask`. `Render()` draws it once at once (also when
// disabled), as off-screen captures need. `Main()` is the first enabled camera tagged "MainCamera".
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>

#include "engine/core/component.h"
#include "engine/math/ray.h"
#include "engine/render/color.h"
#include "engine/render/texture.h"

namespace engine {

class RenderWorld;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  Camera() = default;
  Camera(const Camera& other);

  // The first enabled camera tagged "MainCamera" among active objects of the current engine, or null.
  static Camera* Main();
  static Camera* Main(Engine& engine);

  // ---- projection ----
  bool IsOrthographic() const { return orthographic_; }
  void SetOrthographic(bool value) { orthographic_ = value; }
  float FieldOfView() const { return fieldOfView_; }  // vertical, degrees; default 60
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float OrthographicSize() const { return orthographicSize_; }  // half the view height; default 5
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  float NearClipPlane() const { return nearClip_; }  // default 0.3
  void SetNearClipPlane(float distance) { nearClip_ = distance; }
  float FarClipPlane() const { return farClip_; }  // default 1000
  void SetFarClipPlane(float distance) { farClip_ = distance; }
  // Width / height of the target in pixels, unless set with SetAspect (ResetAspect returns to that).
  float Aspect() const;
  void SetAspect(float aspect) { aspectOverride_ = aspect; }
  void ResetAspect() { aspectOverride_ = 0.0f; }

  // ---- output ----
  CameraClearFlags ClearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  const Color& BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(const Color& color) { backgroundColor_ = color; }
  // With SolidColor: the colour buffer is cleared to a vertical gradient from `top` (the target's top
  // row) to `bottom` instead of the background colour, by bands of clears (engine/render/gradient_clear.h).
  void SetBackgroundGradient(const Color& top, const Color& bottom) {
    gradientTop_ = top;
    gradientBottom_ = bottom;
    hasGradient_ = true;
  }
  void ResetBackgroundGradient() { hasGradient_ = false; }
  bool HasBackgroundGradient() const { return hasGradient_; }
  // Bit n set: layer n is drawn. All layers by default.
  uint32_t CullingMask() const { return cullingMask_; }
  void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  // Null: the window.
  const std::shared_ptr<RenderTexture>& TargetTexture() const { return targetTexture_; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> target) { targetTexture_ = std::move(target); }
  // Size in pixels of what the camera draws into (the render texture, else the screen).
  glm::ivec2 PixelSize() const;

  // ---- matrices and conversions ----
  glm::mat4 WorldToCameraMatrix() const;
  glm::mat4 ProjectionMatrix() const;
  glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }
  // (x, y) screen pixels and z = distance in front of the camera -> world point.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  // World point -> (x, y) screen pixels and z = distance in front of the camera.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // Ray from the near plane through the screen point.
  Ray ScreenPointToRay(const glm::vec2& screen) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;

  // Draws this camera now (needs a GL context; without one it only updates the draw statistics).
  void Render();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class RenderWorld;
  bool orthographic_ = false;
  float fieldOfView_ = 60.0f;
  float orthographicSize_ = 5.0f;
  float nearClip_ = 0.3f;
  float farClip_ = 1000.0f;
  float aspectOverride_ = 0.0f;
  CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
  Color backgroundColor_{0.19f, 0.30f, 0.47f, 1.0f};
  bool hasGradient_ = false;
  Color gradientTop_;
  Color gradientBottom_;
  uint32_t cullingMask_ = 0xffffffffu;
  float depth_ = 0.0f;
  std::shared_ptr<RenderTexture> targetTexture_;
  RenderWorld* world_ = nullptr;
  uint64_t order_ = 0;  // creation order, ties in depth
};

}  // namespace engine
