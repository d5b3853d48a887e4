/*
 * Keeps a mesh's vertex arrays, triangles and bounds consistent as they are replaced. Vertices
 * come first, because colours, UVs and triangles are checked against the current vertex count.
 * Accepted changes raise the version, while refused ones log an error and leave the old data in
 * place.
 */
#include "engine/render/mesh.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/render/gl_context.h"

namespace engine {

// gpu_ stays empty, since each mesh releases its own buffer names on destruction and shared names
// would be released twice.
Mesh::Mesh(const Mesh& other)
    : name_(other.name_),
      vertices_(other.vertices_),
      colors_(other.colors_),
      colors32_(other.colors32_),
      uvs_(other.uvs_),
      triangles_(other.triangles_),
      bounds_(other.bounds_),
      boundsReach_(other.boundsReach_) {}

Mesh::~Mesh() { gl::ReleaseMeshBuffers(gpu_); }

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
  vertices_ = std::move(vertices);
  if (colors_.size() > vertices_.size()) {
    colors_.clear();
    colors32_.clear();
  }
  if (uvs_.size() > vertices_.size()) uvs_.clear();
  const int count = static_cast<int>(vertices_.size());
  // One bad index drops the whole list: going from 4 vertices to 3 clears triangles 0, 1, 2, 0, 2,
  // 3. Negative indices were already refused by SetTriangles.
  if (std::any_of(triangles_.begin(), triangles_.end(), [count](int i) { return i >= count; })) triangles_.clear();
  RecalculateBounds();
  ++version_;
}

void Mesh::SetColors(std::vector<Color> colors) {
  if (!colors.empty() && colors.size() != vertices_.size()) {
    Log::Error(
        "Mesh.colors is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
    return;
  }
  colors_ = std::move(colors);
  // Rebuilt with the float colours so both lists keep equal length; an empty input empties both.
  colors32_.resize(colors_.size());
  for (size_t i = 0; i < colors_.size(); ++i) colors32_[i] = colors_[i].ToColor32();
  ++version_;
}

void Mesh::SetUVs(std::vector<glm::vec2> uvs) {
  if (!uvs.empty() && uvs.size() != vertices_.size()) {
    Log::Error("Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
    return;
  }
  uvs_ = std::move(uvs);
  ++version_;
}

void Mesh::SetTriangles(std::vector<int> triangles) {
  const int count = static_cast<int>(vertices_.size());
  if (triangles.size() % 3 != 0) {
    Log::Error("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
    return;
  }
  if (std::any_of(triangles.begin(), triangles.end(), [count](int i) { return i < 0 || i >= count; })) {
    Log::Error("Failed setting triangles. Some indices are referencing out of bounds vertices.");
    return;
  }
  DrawEpoch::Advance();
  triangles_ = std::move(triangles);
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    StoreBounds({});
    return;
  }
  // Starting from a real vertex keeps the origin out of the box: x values 2 to 6 give centre 4 and
  // half extent 2.
  glm::vec3 lo = vertices_.front();
  glm::vec3 hi = lo;
  for (const glm::vec3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  StoreBounds(Bounds::FromMinMax(lo, hi));
}

void Mesh::Clear() {
  vertices_.clear();
  colors_.clear();
  colors32_.clear();
  uvs_.clear();
  triangles_.clear();
  StoreBounds({});
  ++version_;
}

}  // namespace engine
