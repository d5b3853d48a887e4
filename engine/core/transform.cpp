/*
 * Keeps the parent/child lists in step with each other and computes world values from local ones.
 * Nothing in world space is cached, so each world getter walks up parent_ and each world setter
 * converts back through the parent's current values. The links therefore have to be right before a
 * world setter runs. Hierarchy changes end in notifications to the components of the objects
 * involved, with extra hooks for rect transforms.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/math/euler.h"

namespace engine {

Transform::Transform() { SetReceivesCallbacks(false); }

// Only the local values are listed, so parent_, children_, rootSlot_, drawingComponent_ and
// isRect_ start at their defaults even when `other` has them set.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {
  SetReceivesCallbacks(false);
}

Transform::~Transform() = default;

// ---- hierarchy ----

std::vector<Transform*>& Transform::SiblingList() const { return parent_ ? parent_->children_ : GetEngine().Roots(); }

// Checks come first, so a refused call leaves the links untouched. After that the order matters:
// read world values, unlink, link, restore, then notify.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("Cannot make '" + GetName() + "' a child of '" + parent->GetName() + "': it would be its own ancestor");
    return;
  }
  DrawEpoch::Advance();
  if (parent && parent->GetGameObject().destroyed_) {
    Log::Error("Cannot make '" + GetName() + "' a child of '" + parent->GetName() + "', which is being destroyed");
    return;
  }
  // World values go through parent_, so they must be read while the old link still stands.
  glm::vec3 worldPosition{0.0f};
  glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 worldScale{1.0f};
  if (worldPositionStays) {
    worldPosition = Position();
    worldRotation = Rotation();
    worldScale = LossyScale();
  }
  Engine& engine = GetEngine();
  Transform* oldParent = parent_;
  if (oldParent) {
    auto& siblings = oldParent->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  } else {
    engine.RemoveRoot(*this);
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
  } else {
    engine.AddRoot(*this);
  }
  // These setters convert through parent_, which is already the new parent here.
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
    for (int axis = 0; axis < 3; ++axis) {
      // Divides out the new parent's scale per axis: world scale 3 under a parent scale of 2 gives
      // local 1.5. An axis where the parent's scale is 0 can't be divided, so it takes the world
      // scale unchanged.
      localScale_[axis] = parentScale[axis] != 0.0f ? worldScale[axis] / parentScale[axis] : worldScale[axis];
    }
  }
  // Callbacks run only once the links and values are final, so a component that reads the
  // hierarchy sees the new state.
  NotifyParentChanged();
  if (oldParent) oldParent->NotifyChildrenChanged();
  if (parent) parent->NotifyChildrenChanged();
  engine.PropagateActive(GetGameObject());
}

// Takes one name per pass: "a/b" looks for child "a", then for "b" below it. The first match in
// sibling order wins, with no backtracking into a later sibling of the same name. An empty path
// returns null, and a trailing slash is ignored, so "a/" finds "a".
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : current->children_) {
      if (child->GetName() == name) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return current == this ? nullptr : const_cast<Transform*>(current);
}

// Roots read their stored slot, while children are searched for, which is linear in the number of
// siblings.
int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>& siblings = SiblingList();
  if (!parent_) return rootSlot_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  std::vector<Transform*>& siblings = SiblingList();
  int current = GetSiblingIndex();
  int last = static_cast<int>(siblings.size()) - 1;
  index = std::clamp(index, 0, last);
  if (index == current) return;
  siblings.erase(siblings.begin() + current);
  // The index counts positions after the removal: moving A to 2 in [A, B, C] leaves [B, C], then
  // gives [B, C, A].
  siblings.insert(siblings.begin() + index, this);
  if (!parent_) {
    // The stored slots of the roots must match the list again, because GetSiblingIndex trusts
    // them.
    for (size_t i = 0; i < siblings.size(); ++i) siblings[i]->rootSlot_ = static_cast<int32_t>(i);
  } else {
    parent_->NotifyChildrenChanged();
  }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList().size()) - 1); }

// Starts at this transform itself, which is how SetParent also refuses an object as its own
// parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::NotifyParentChanged() {
  if (isRect_) RectPlaceChanged();
  auto& components = GetGameObject().components_;
  // Loops by index and rereads the size, since a callback may add components and so invalidate
  // iterators.
  for (size_t i = 0; i < components.size(); ++i) {
    Component* component = components[i].get();
    if (component->receivesCallbacks_ && component->awoken_ && !component->destroyed_) {
      component->OnTransformParentChanged();
    }
  }
}

void Transform::NotifyChildrenChanged() {
  if (isRect_) RectChildrenChanged();
  auto& components = GetGameObject().components_;
  for (size_t i = 0; i < components.size(); ++i) {
    Component* component = components[i].get();
    if (component->receivesCallbacks_ && component->awoken_ && !component->destroyed_) {
      component->OnTransformChildrenChanged();
    }
  }
}

// ---- values ----

glm::vec3 Transform::LocalEulerAngles() const { return engine::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& euler) { localRotation_ = Euler(euler); }

// Recurses to the root, so the cost grows with depth. Callers converting many points should keep
// the matrix.
glm::mat4 Transform::LocalToWorldMatrix() const {
  return parent_ ? AffineMultiply(parent_->LocalToWorldMatrix(), LocalMatrix()) : LocalMatrix();
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

// Only the parent's matrix is needed, as an object's own rotation and scale don't move its origin.
// With a parent at x = 10 and scale 2, local x = 3 gives 10 + 2 * 3 = 16.
glm::vec3 Transform::Position() const {
  if (!parent_) return localPosition_;
  return glm::vec3(parent_->LocalToWorldMatrix() * glm::vec4(localPosition_, 1.0f));
}

// Goes through SetLocalPosition so that the draw epoch and the rect hook see the write.
void Transform::SetPosition(const glm::vec3& position) {
  SetLocalPosition(parent_ ? glm::vec3(parent_->WorldToLocalMatrix() * glm::vec4(position, 1.0f)) : position);
}

glm::quat Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

// Solves world = parent * local for local; normalizing keeps rounding error out of the stored
// quaternion.
void Transform::SetRotation(const glm::quat& rotation) {
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * rotation) : rotation;
}

glm::vec3 Transform::EulerAngles() const { return engine::EulerAngles(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& euler) { SetRotation(Euler(euler)); }

glm::vec3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0.0f, 1.0f, 0.0f); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1.0f, 0.0f, 0.0f); }

glm::vec3 Transform::TransformPoint(const glm::vec3& point) const {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(point, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const {
  return glm::vec3(WorldToLocalMatrix() * glm::vec4(point, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& direction) const { return Rotation() * direction; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& direction) const {
  return glm::inverse(Rotation()) * direction;
}
glm::vec3 Transform::TransformVector(const glm::vec3& vector) const {
  // With w = 0 the matrix's translation drops out, leaving rotation and scale.
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(vector, 0.0f));
}

void Transform::Rotate(const glm::vec3& euler, Space space) {
  if (space == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * Euler(euler));
  } else {
    SetRotation(glm::normalize(Euler(euler) * Rotation()));
  }
}

void Transform::Rotate(const glm::vec3& axis, float angleDegrees, Space space) {
  // The axis need not be of unit length, but it must not be zero, since it is normalized here.
  glm::quat turn = glm::angleAxis(glm::radians(angleDegrees), glm::normalize(axis));
  if (space == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * turn);
  } else {
    SetRotation(glm::normalize(turn * Rotation()));
  }
}

// A Self offset is rotated but not scaled: (0, 0, 2) moves 2 world units along Forward() even at
// scale 5.
void Transform::Translate(const glm::vec3& offset, Space space) {
  SetPosition(Position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

}  // namespace engine
