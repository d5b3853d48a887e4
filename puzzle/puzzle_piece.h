// PuzzlePiece: builds one piece's mesh from the triangle corners and vertex colours of the template.
//
// A piece is a run of triangles (three vertices each, none shared) in the piece's own space, usually one
// triangle around the piece's middle point; each vertex has its own colour, so every triangle is
// flat-coloured. The mesh is built once, when the piece's object is created (Awake). Vertex count a
// multiple of three and as many colours as vertices are expected of the content, not checked.
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/color.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"

namespace game {

class PuzzlePiece : public engine::Component {
 public:
  static constexpr const char* kMeshName = "PuzzlePiece";

  PuzzlePiece() = default;
  PuzzlePiece(std::vector<glm::vec3> vertices, std::vector<engine::Color> colors)
      : Vertices(std::move(vertices)), Colors(std::move(colors)) {}

  // The mesh holder that receives the mesh; when not set, the one on the same object.
  engine::Ref<engine::MeshFilter> Filter;
  std::vector<glm::vec3> Vertices;    // triangle corners, three per triangle; empty means missing
  std::vector<engine::Color> Colors;  // one per vertex; empty means missing

  // A new mesh named `MeshName`: empty when either array is missing, otherwise the vertices, the
  // indices 0..n-1 (one triangle per three vertices) and the colours.
  static std::shared_ptr<engine::Mesh> CreateMesh(const std::string& meshName, const std::vector<glm::vec3>& vertices,
                                                  const std::vector<engine::Color>& colors);
  // Stores both arrays (for tools that build templates); the mesh is not rebuilt.
  void SetData(std::vector<glm::vec3> vertices, std::vector<engine::Color> colors);

 protected:
  void Awake() override;
};

}  // namespace game
