// Transform: position, rotation and scale of an object, and its place in the hierarchy.
//
// Every GameObject has exactly one Transform (its first component). Values are kept local (relative
// to the parent); world values are computed through the parents on demand:
//   world matrix = parent world matrix * T(localPosition) * R(localRotation) * S(localScale)
//   world rotation = parent world rotation * localRotation
// The world is left-handed (x right, y up, z forward); the quaternion arithmetic is the ordinary one.
// Euler angles are in degrees in the engine convention (engine/math/euler.h) and read back in [0, 360).
//
// `Rotate(euler, Space::Self)` post-multiplies the local rotation (turns about the object's own axes);
// `Rotate(euler, Space::World)` pre-multiplies the world rotation (turns about the world axes).
//
// Children are ordered (sibling order, used by UI layout and drawing order). Root objects are ordered
// too, among the engine's roots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/draw_epoch.h"
#include "engine/math/affine.h"

namespace engine {

enum class Space { Self, World };

class Transform : public Component {
 public:
  Transform();
  // Copies the local position, rotation and scale; the copy has no parent and no children.
  Transform(const Transform& other);
  ~Transform() override;

  // ---- hierarchy ----
  Transform* GetParent() const { return parent_; }
  // Moves this object under `parent` (null: becomes a root), as its last child. With
  // `worldPositionStays` the world position, rotation and scale are kept (local values change);
  // otherwise the local values are kept. Parenting under itself or a descendant is refused with an error.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t ChildCount() const { return children_.size(); }
  // The child at `index` in sibling order, or null when out of range.
  Transform* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  const std::vector<Transform*>& Children() const { return children_; }
  // Child by name, or by a path of names "a/b/c" below this transform; null when not found.
  Transform* Find(std::string_view path) const;
  // Index among its siblings (among the roots for a root object).
  int GetSiblingIndex() const;
  // Moves it to `index` among its siblings (clamped to the valid range).
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // True when `ancestor` is this transform or one of its ancestors.
  bool IsChildOf(const Transform& ancestor) const;
  Transform& Root();

  // True for the Transform of an interface element (a RectTransform): the UI passes tell their elements
  // apart from plain objects by this flag instead of a cast.
  bool IsRectTransform() const { return isRect_; }

  // The component that draws this object (its MeshRenderer), kept by that component so that code walking
  // the hierarchy each frame (the interface's mesh pass) finds it without a search; null without one.
  Component* DrawingComponent() const { return drawingComponent_; }
  void SetDrawingComponent(Component* component) { drawingComponent_ = component; }

  // ---- local values ----
  const glm::vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& position) {
    if (drawingComponent_) DrawEpoch::Advance();
    if (isRect_) {
      RectPositionWritten(position);
    } else {
      localPosition_ = position;
    }
  }
  const glm::quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& rotation) { localRotation_ = rotation; }
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& scale) {
    if (drawingComponent_) DrawEpoch::Advance();
    localScale_ = scale;
  }
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& euler);

  // ---- world values ----
  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& position);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& rotation);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& euler);
  // World scale as the product of the local scales up the chain (exact without rotated, non-uniform
  // scaling in between; like other engines' "lossy scale").
  glm::vec3 LossyScale() const;

  glm::mat4 LocalMatrix() const { return TrsMatrix(localPosition_, localRotation_, localScale_); }
  glm::mat4 LocalToWorldMatrix() const;
  glm::mat4 WorldToLocalMatrix() const;

  glm::vec3 Forward() const;  // world +z of this object
  glm::vec3 Up() const;       // world +y
  glm::vec3 Right() const;    // world +x

  glm::vec3 TransformPoint(const glm::vec3& point) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
  // Directions are rotated only; vectors are rotated and scaled.
  glm::vec3 TransformDirection(const glm::vec3& direction) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& direction) const;
  glm::vec3 TransformVector(const glm::vec3& vector) const;

  // ---- changes ----
  void Rotate(const glm::vec3& euler, Space space = Space::Self);
  void Rotate(const glm::vec3& axis, float angleDegrees, Space space = Space::Self);
  void Translate(const glm::vec3& offset, Space space = Space::Self);

 protected:
  // For RectTransform: marks the Transform as one, and is told of what its layout tracking needs.
  void MarkAsRectTransform() { isRect_ = true; }
  // A RectTransform's local position is being set to `position` (it stores it).
  virtual void RectPositionWritten(const glm::vec3& position) { localPosition_ = position; }
  // A RectTransform's place in the hierarchy changed: its parent, its activity, its object's destruction
  // is due, or it just replaced a plain Transform.
  virtual void RectPlaceChanged() {}
  // A RectTransform's children were added, removed or reordered.
  virtual void RectChildrenChanged() {}

 private:
  friend class Engine;
  friend class GameObject;

  void NotifyParentChanged();
  void NotifyChildrenChanged();
  // The list this transform sits in: its parent's children or the engine's roots.
  std::vector<Transform*>& SiblingList() const;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  int32_t rootSlot_ = -1;  // index in the engine's root list, for root objects
  Component* drawingComponent_ = nullptr;
  bool isRect_ = false;
};

}  // namespace engine
