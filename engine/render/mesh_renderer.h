// MeshRenderer: draws the object's MeshFilter mesh with a material.
//
// `SharedMaterial` is the material as given (shared with other renderers: batching keeps them in one draw
// call). `GetMaterial()` returns this renderer's own copy, made from the shared one on first call, so that
// changing it affects this renderer alone (like a per-renderer instance); `SetMaterial` sets the material
// directly (it becomes the shared one). Draw order: the material's render queue, then `SortingOrder`, then
// (for queues of 3000 and above) far to near, and otherwise creation order.
//
// Visibility: `IsVisible()` is true while some enabled camera's view holds the world bounds; see
// engine/render/visibility_receiver.h for the callbacks.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"

namespace engine {

class RenderWorld;

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& other);

  const std::shared_ptr<Material>& SharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of the material (made on the first call; null without a material).
  const std::shared_ptr<Material>& GetMaterial();
  void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }

  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // World-space bounds of the mesh (empty bounds at the object's position without a mesh).
  Bounds GetBounds() const;
  bool IsVisible() const { return visible_; }
  // The object's MeshFilter (looked up once and remembered while it lives), or null.
  MeshFilter* Filter() const {
    if (MeshFilter* filter = filter_.Get()) return filter;
    return FindFilter();
  }
  // The renderer of `transform`'s object that has woken (the first one to, while it lives), or null:
  // kept on the Transform, so walks over the hierarchy (the interface's mesh pass) need no search.
  static MeshRenderer* Of(const Transform& transform) {
    return static_cast<MeshRenderer*>(transform.DrawingComponent());
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class RenderWorld;
  MeshFilter* FindFilter() const;  // Filter() when none is remembered
  std::shared_ptr<Material> material_;
  mutable Ref<MeshFilter> filter_;
  bool ownsInstance_ = false;  // material_ is this renderer's copy
  int sortingOrder_ = 0;
  RenderWorld* world_ = nullptr;
  uint64_t order_ = 0;      // creation order
  size_t slot_ = 0;         // index in the RenderWorld list while registered
  uint64_t seenFrame_ = 0;  // last visibility pass in which a camera saw it
  bool visible_ = false;
  bool registered_ = false;
};

}  // namespace engine
