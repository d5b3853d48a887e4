#include "puzzle/puzzle_piece.h"

#include <numeric>

#include "engine/assets/component_registry.h"
#include "engine/core/game_object.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PuzzlePiece, engine::Field("meshFilter", &PuzzlePiece::Filter),
                          engine::Field("Vertices", &PuzzlePiece::Vertices),
                          engine::Field("Colors", &PuzzlePiece::Colors));

std::shared_ptr<engine::Mesh> PuzzlePiece::CreateMesh(const std::string& MeshName,
                                                      const std::vector<glm::vec3>& Vertices,
                                                      const std::vector<engine::Color>& Colors) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetName(MeshName);
  if (Vertices.empty() || Colors.empty()) return mesh;
  std::vector<int> triangles(Vertices.size());
  std::iota(triangles.begin(), triangles.end(), 0);
  mesh->SetVertices(Vertices);
  mesh->SetTriangles(std::move(triangles));
  mesh->SetColors(Colors);
  return mesh;
}

void PuzzlePiece::SetData(std::vector<glm::vec3> vertices, std::vector<engine::Color> colors) {
  Vertices = std::move(vertices);
  Colors = std::move(colors);
}

void PuzzlePiece::Awake() {
  engine::MeshFilter* filter = Filter.Get();
  if (!filter) filter = GetComponent<engine::MeshFilter>();
  if (!filter) return;
  filter->SetMesh(CreateMesh(kMeshName, Vertices, Colors));
}

}  // namespace game
