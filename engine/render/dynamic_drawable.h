// DynamicDrawable: something the renderer draws from vertices it makes for each camera as that camera
// draws, instead of from a mesh (particles, whose quads face the camera).
//
// A drawable registers with the RenderWorld while it wants drawing (`AddDynamic` / `RemoveDynamic`).
// The renderer culls it by its layer and world bounds, sorts it with the mesh renderers by its
// material's queue, its sorting order and (transparent queues) its distance, and batches it: the
// geometry of consecutive drawables and small meshes with the same material goes into one vertex
// stream and one draw call. The geometry is in world space, like every batched mesh.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/render/bounds.h"

namespace engine {

class Camera;
class Material;
struct DrawList;

class DynamicDrawable {
 public:
  virtual ~DynamicDrawable() = default;

  // The material to draw with; nothing is drawn without one.
  virtual Material* DrawMaterial() const = 0;
  // Draw order among renderers of the same queue (as MeshRenderer::SortingOrder).
  virtual int DrawSortingOrder() const = 0;
  // Render layer, matched against the camera's culling mask.
  virtual int DrawLayer() const = 0;
  // True when there is something to draw now (enabled, active, not empty).
  virtual bool WantsDraw() const = 0;
  // World-space box around everything it would draw, for culling; its centre orders transparent draws.
  virtual Bounds DrawBounds() const = 0;
  // Creation order, the last sort key (as a renderer's).
  virtual uint64_t DrawOrder() const = 0;
  // Appends world-space vertices to `list.vertices` and triangles (indices into list.vertices) to
  // `list.indices` for `camera`; returns how many indices it appended.
  virtual uint32_t AppendGeometry(const Camera& camera, DrawList& list) = 0;
};

}  // namespace engine
