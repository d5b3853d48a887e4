/*
 * Builds small scenes with known contents inside the caller's engine: meshes of fixed shape,
 * materials on a shader with empty sources, and objects that join the two. One mesh or material
 * can be passed to many renderers, which is how tests get batches. The returned component
 * references belong to the engine's objects and are valid only while those exist.
 */
#include "render_support.h"

namespace render_test {

std::shared_ptr<engine::Mesh> Triangle(engine::Color color) {
  auto mesh = std::make_shared<engine::Mesh>("Triangle");
  mesh->SetVertices({{-0.5f, -0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}});
  mesh->SetColors({color, color, color});
  mesh->SetTriangles({0, 1, 2});
  return mesh;
}

std::shared_ptr<engine::Mesh> BigGrid() {
  auto mesh = std::make_shared<engine::Mesh>("Grid");
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;
  const int n = 20;  // 21 x 21 vertices
  for (int y = 0; y <= n; ++y) {
    for (int x = 0; x <= n; ++x) vertices.push_back({x / float(n) - 0.5f, y / float(n) - 0.5f, 0.0f});
  }
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const int i = y * (n + 1) + x;
      // Two triangles for each cell: for cell 0 they are 0, 21, 1 and 1, 21, 22, so 400 cells use
      // 2400 indices.
      triangles.insert(triangles.end(), {i, i + n + 1, i + 1, i + 1, i + n + 1, i + n + 2});
    }
  }
  // Vertices go in first because SetTriangles refuses indices that have no vertex.
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

std::shared_ptr<engine::Material> TestMaterial(std::string name, int queue) {
  // Made anew on each call, so equal names still give distinct materials.
  auto shader = std::make_shared<engine::Shader>("test", "", "");
  auto material = std::make_shared<engine::Material>(shader, std::move(name));
  material->SetRenderQueue(queue);
  return material;
}

engine::Camera& AddMainCamera(engine::Engine& engine) {
  engine.GetInput().SetScreenSize({1080, 1920});
  engine::GameObject& object = engine.CreateObject("Main Camera");
  object.SetTag("MainCamera");
  object.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
  return object.AddComponent<engine::Camera>();
}

engine::MeshRenderer& AddRenderer(engine::Engine& engine, const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                  std::shared_ptr<engine::Material> material, glm::vec3 position,
                                  engine::Transform* parent) {
  engine::GameObject& object = engine.CreateObject(name, parent);
  // Relative to the parent, or to the world when there is none.
  object.GetTransform().SetLocalPosition(position);
  object.AddComponent<engine::MeshFilter>().SetMesh(std::move(mesh));
  engine::MeshRenderer& renderer = object.AddComponent<engine::MeshRenderer>();
  renderer.SetSharedMaterial(std::move(material));
  return renderer;
}

}  // namespace render_test
