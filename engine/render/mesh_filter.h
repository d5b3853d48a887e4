// MeshFilter: holds the mesh that the object's MeshRenderer draws (a shared asset; null draws nothing).
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/draw_epoch.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter : public Component {
 public:
  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh) {
    DrawEpoch::Advance();
    mesh_ = std::move(mesh);
  }
  // Same as GetMesh: the mesh is shared with every other holder of it.
  const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
