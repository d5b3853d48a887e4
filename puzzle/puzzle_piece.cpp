/*
 * Builds a piece's mesh from its stored arrays when the piece wakes and hands it to a mesh holder.
 * Awake is the one place here that calls CreateMesh, so data given through SetData must arrive
 * before it to reach the mesh.
 */
#include "puzzle/puzzle_piece.h"

#include <numeric>

#include "engine/assets/component_registry.h"
#include "engine/core/game_object.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PuzzlePiece, engine::Field("meshFilter", &PuzzlePiece::Filter),
                          engine::Field("Vertices", &PuzzlePiece::Vertices),
                          engine::Field("Colors", &PuzzlePiece::Colors));

std::shared_ptr<engine::Mesh> PuzzlePiece::CreateMesh(const std::string& meshName,
                                                      const std::vector<glm::vec3>& vertices,
                                                      const std::vector<engine::Color>& colors) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetName(meshName);
  if (vertices.empty() || colors.empty()) return mesh;
  std::vector<int> triangles(vertices.size());
  // No vertex is shared, so the indices simply count up: six vertices give 0 to 5, two triangles.
  std::iota(triangles.begin(), triangles.end(), 0);
  mesh->SetVertices(vertices);
  mesh->SetTriangles(std::move(triangles));
  mesh->SetColors(colors);
  return mesh;
}

void PuzzlePiece::SetData(std::vector<glm::vec3> vertices, std::vector<engine::Color> colors) {
  Vertices = std::move(vertices);
  Colors = std::move(colors);
}

void PuzzlePiece::Awake() {
  engine::MeshFilter* filter = Filter.Get();
  if (!filter) filter = GetComponent<engine::MeshFilter>();
  // Without a holder on either path the piece stays without a mesh, and no error is raised.
  if (!filter) return;
  filter->SetMesh(CreateMesh(kMeshName, Vertices, Colors));
}

}  // namespace game
