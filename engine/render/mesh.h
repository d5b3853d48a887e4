// Mesh: triangles with per-vertex positions, colours and texture coordinates, in the object's local space.
//
// A mesh is an asset shared by the renderers that draw it (`std::shared_ptr<Mesh>`); changing it changes
// every one of them. Arrays are set whole. Colours and UVs are optional: missing colours draw white,
// missing UVs draw (0, 0). Triangles are index triples into the vertex array; a triangle list that refers
// to a vertex that does not exist is refused with an error and the old one stays.
//
// Bounds are recalculated when vertices are set (as the vertices' axis-aligned box), or set by hand.
// `Version()` grows with every change, so the renderer knows when its GPU copy is stale.
#pragma once

#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/draw_epoch.h"
#include "engine/render/bounds.h"
#include "engine/render/color.h"

namespace engine {

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name_(std::move(name)) {}
  // Copies the data; the copy has its own GPU buffers.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;
  ~Mesh();

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const std::vector<glm::vec3>& Vertices() const { return vertices_; }
  // Sets the positions and recalculates the bounds. Colours, UVs or triangles left over from a mesh
  // with more vertices are dropped when they no longer fit.
  void SetVertices(std::vector<glm::vec3> vertices);
  size_t VertexCount() const { return vertices_.size(); }

  const std::vector<Color>& Colors() const { return colors_; }
  // One colour per vertex, or empty for white. A list of the wrong length is refused with an error.
  void SetColors(std::vector<Color> colors);
  // The colours in 8-bit form, as the renderer streams them (empty when no colours are set).
  const std::vector<Color32>& Colors32() const { return colors32_; }

  const std::vector<glm::vec2>& UVs() const { return uvs_; }
  void SetUVs(std::vector<glm::vec2> uvs);

  const std::vector<int>& Triangles() const { return triangles_; }
  // Index triples; refused with an error when the count is not a multiple of 3 or an index is out of range.
  void SetTriangles(std::vector<int> triangles);

  const Bounds& GetBounds() const { return bounds_; }
  void SetBounds(const Bounds& bounds) { StoreBounds(bounds); }
  // |center| + |extents| of the bounds: a sphere of this radius about the mesh's origin holds the bounds
  // in any rotation (culling's per-object sphere; kept with the bounds so it is not worked out per frame).
  float BoundsReach() const { return boundsReach_; }
  void RecalculateBounds();

  // Removes every vertex and triangle.
  void Clear();

  uint64_t Version() const { return version_; }

  // GPU copy used by the renderer for meshes it draws on their own (not batched). Owned here, made lazily.
  struct GpuBuffers {
    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    uint64_t version = 0;  // mesh version uploaded
    uint64_t context = 0;  // GL context generation the names belong to
    int32_t indexCount = 0;
  };
  GpuBuffers& Gpu() const { return gpu_; }

 private:
  void StoreBounds(const Bounds& bounds) {
    DrawEpoch::Advance();
    bounds_ = bounds;
    boundsReach_ = glm::length(bounds.center) + glm::length(bounds.extents);
  }
  std::string name_;
  std::vector<glm::vec3> vertices_;
  std::vector<Color> colors_;
  std::vector<Color32> colors32_;
  std::vector<glm::vec2> uvs_;
  std::vector<int> triangles_;
  Bounds bounds_;
  float boundsReach_ = 0.0f;
  uint64_t version_ = 1;
  mutable GpuBuffers gpu_;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
