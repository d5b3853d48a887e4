/*
 * Turns a transform and lens settings into view and projection matrices, and converts points
 * between screen, viewport and world space. Both conversion directions work from the same field of
 * view or orthographic half height as the projection matrix, so a change to one formula must be
 * carried into the others. Awake looks up the RenderWorld that the enable, disable and destroy
 * callbacks then register with or leave.
 */
#include "engine/render/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/render/render_world.h"

namespace engine {

// world_ and order_ are left at their defaults, so a copy is unregistered until its own Awake
// gives it a world and a fresh creation order. The target texture is shared, not duplicated.
Camera::Camera(const Camera& other)
    : Component(other),
      orthographic_(other.orthographic_),
      fieldOfView_(other.fieldOfView_),
      orthographicSize_(other.orthographicSize_),
      nearClip_(other.nearClip_),
      farClip_(other.farClip_),
      aspectOverride_(other.aspectOverride_),
      clearFlags_(other.clearFlags_),
      backgroundColor_(other.backgroundColor_),
      hasGradient_(other.hasGradient_),
      gradientTop_(other.gradientTop_),
      gradientBottom_(other.gradientBottom_),
      cullingMask_(other.cullingMask_),
      depth_(other.depth_),
      targetTexture_(other.targetTexture_) {}

Camera* Camera::Main() {
  Engine* engine = Engine::Current();
  return engine ? Main(*engine) : nullptr;
}

Camera* Camera::Main(Engine& engine) { return engine.Service<RenderWorld>().MainCamera(); }

void Camera::Awake() {
  world_ = &GetEngine().Service<RenderWorld>();
  order_ = world_->NextOrder();
}

void Camera::OnEnable() {
  if (world_) world_->AddCamera(*this);
}

void Camera::OnDisable() {
  if (world_) world_->RemoveCamera(*this);
}

void Camera::OnDestroy() {
  if (world_) world_->RemoveCamera(*this);
}

glm::ivec2 Camera::PixelSize() const {
  if (targetTexture_) return {targetTexture_->Width(), targetTexture_->Height()};
  return GetEngine().GetInput().ScreenSize();
}

// An override of zero or less counts as unset. A target without height gives 1, which avoids a
// division by zero.
float Camera::Aspect() const {
  if (aspectOverride_ > 0.0f) return aspectOverride_;
  const glm::ivec2 size = PixelSize();
  return size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
}

// Inverts the transform by undoing the translation, then the rotation; the conjugate is the
// inverse only for a unit quaternion. Scale on the object is ignored.
glm::mat4 Camera::WorldToCameraMatrix() const {
  const Transform& transform = GetTransform();
  return glm::mat4_cast(glm::conjugate(transform.Rotation())) * glm::translate(glm::mat4(1.0f), -transform.Position());
}

glm::mat4 Camera::ProjectionMatrix() const {
  const float aspect = Aspect();
  if (orthographic_) {
    const float h = orthographicSize_;
    const float w = h * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, nearClip_, farClip_);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView_), aspect, nearClip_, farClip_);
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const float ndcX = viewport.x * 2.0f - 1.0f;
  const float ndcY = viewport.y * 2.0f - 1.0f;
  const float aspect = Aspect();
  glm::vec3 local;
  if (orthographic_) {
    local = {ndcX * orthographicSize_ * aspect, ndcY * orthographicSize_, viewport.z};
  } else {
    // Half the view height at distance 1. At 60 degrees it is about 0.577, so with aspect 1
    // viewport (1, 0.5, 10) becomes local (5.77, 0, 10).
    const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
    local = {ndcX * tanHalf * aspect * viewport.z, ndcY * tanHalf * viewport.z, viewport.z};
  }
  const Transform& transform = GetTransform();
  return transform.Position() + transform.Rotation() * local;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const glm::ivec2 size = PixelSize();
  const float w = size.x > 0 ? static_cast<float>(size.x) : 1.0f;
  const float h = size.y > 0 ? static_cast<float>(size.y) : 1.0f;
  return ViewportToWorldPoint({screen.x / w, screen.y / h, screen.z});
}

// Inverse of ScreenToWorldPoint. A negative z in the result means the point lies behind the
// camera.
glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const Transform& transform = GetTransform();
  const glm::vec3 local = glm::conjugate(transform.Rotation()) * (world - transform.Position());
  const float aspect = Aspect();
  float ndcX, ndcY;
  if (orthographic_) {
    ndcX = local.x / (orthographicSize_ * aspect);
    ndcY = local.y / orthographicSize_;
  } else {
    const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
    ndcX = local.x / (local.z * tanHalf * aspect);
    ndcY = local.y / (local.z * tanHalf);
  }
  const glm::ivec2 size = PixelSize();
  return {(ndcX + 1.0f) * 0.5f * static_cast<float>(size.x), (ndcY + 1.0f) * 0.5f * static_cast<float>(size.y),
          local.z};
}

// Orthographic rays all run parallel to forward; perspective rays fan out from the camera
// position, so nearClip_ must not be zero there or the direction vanishes.
Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  const glm::vec3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClip_});
  if (orthographic_) return Ray(origin, GetTransform().Forward());
  return Ray(origin, origin - GetTransform().Position());
}

// Asks the engine for the world instead of using world_, which is null before Awake.
void Camera::Render() { GetEngine().Service<RenderWorld>().RenderCamera(*this); }

}  // namespace engine
