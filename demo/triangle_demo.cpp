/*
 * Builds a field of triangles under one root object, over a gradient that has its own camera. The
 * root carries the box collider and DemoDragRotate, so a drag turns the parent and the triangles
 * follow as children. Pointer callbacks only set a turning velocity, and Update applies it on each
 * frame and lets it decay after release. The triangles share one material and one mesh per palette
 * colour, and a fixed seed repeats the layout from run to run.
 */
#include "demo/triangle_demo.h"

#include <cmath>
#include <memory>
#include <random>

#include "engine/core/engine.h"
#include "engine/input/pointer_receiver.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace engine::demo {

namespace {

// Turns its object about the world's vertical and horizontal axes as the pointer drags, measured on a
// plane 10 units in front of the main camera, and lets the turn coast to a stop after release.
class DemoDragRotate : public Component, public PointerReceiver {
 public:
  // Takes the press point as the first reference and drops what is left of an earlier turn, so
  // pressing stops a coasting field.
  void OnMouseDown() override {
    last_ = PointerWorldPoint();
    velocity_ = glm::vec2(0.0f);
    held_ = true;
  }
  void OnMouseDrag() override {
    const glm::vec3 point = PointerWorldPoint();
    // Old minus new, so a drag of 0.1 units to the right gives x = -1.5, which Update applies as
    // -1.5 degrees about the vertical axis. A drag call without movement gives zero.
    velocity_ = glm::vec2(last_.x - point.x, last_.y - point.y) * kDegreesPerUnit;
    last_ = point;
  }
  void OnMouseUp() override { held_ = false; }

 protected:
  void Update() override {
    // The velocity is in degrees per update, not per second. World space keeps the axes fixed
    // however far the object has turned.
    GetTransform().Rotate(glm::vec3(-velocity_.y, velocity_.x, 0.0f), Space::World);
    // After release about half the speed is left after 14 updates.
    if (!held_) velocity_ *= 0.95f;
  }

 private:
  static constexpr float kDegreesPerUnit = 15.0f;
  glm::vec3 PointerWorldPoint() const {
    Camera* camera = Camera::Main(GetEngine());
    // Without a main camera every point is the origin, so successive points do not differ and a
    // drag adds no turn.
    if (!camera) return glm::vec3(0.0f);
    const glm::vec2 p = GetEngine().GetInput().PointerPosition();
    // The depth of 10 matches the main camera's distance from the root at the origin, so the drag
    // is measured at the middle of the field.
    return camera->ScreenToWorldPoint({p.x, p.y, 10.0f});
  }
  glm::vec3 last_{0.0f};
  glm::vec2 velocity_{0.0f};
  bool held_ = false;
};

std::shared_ptr<Mesh> TriangleMesh(const Color& color) {
  auto mesh = std::make_shared<Mesh>("Demo Triangle");
  mesh->SetVertices({{-0.5f, -0.35f, 0.0f}, {0.0f, 0.5f, 0.0f}, {0.5f, -0.35f, 0.0f}});
  mesh->SetColors({color, color, color});
  mesh->SetTriangles({0, 1, 2});
  return mesh;
}

}  // namespace

void BuildTriangleDemo(Scene& scene) {
  std::shared_ptr<Shader> shader = Shader::Find("vertex_color");
  if (!shader) Log::Error("The demo scene needs the shader 'vertex_color'");
  auto material = std::make_shared<Material>(shader, "Demo Vertex Colour");

  // Background: an orthographic camera that draws only the gradient plane.
  GameObject& backgroundCamera = scene.CreateObject("Background Camera");
  Camera& background = backgroundCamera.AddComponent<Camera>();
  background.SetOrthographic(true);
  background.SetOrthographicSize(1.0f);
  background.SetDepth(-1.0f);
  background.SetCullingMask(1u << kGradientLayer);
  background.SetBackgroundColor(Color::Black());
  background.SetFarClipPlane(10.0f);
  GameObject& plane = scene.CreateObject("Gradient Plane", &backgroundCamera.GetTransform());
  plane.SetLayer(kGradientLayer);
  // 5 units ahead of its parent camera, inside the far plane at 10.
  plane.GetTransform().SetLocalPosition({0.0f, 0.0f, 5.0f});
  auto gradient = std::make_shared<Mesh>("Gradient");
  // Wide enough for any window shape: the camera's half height is 1, its half width 1 x aspect.
  gradient->SetVertices({{-100.0f, 1.0f, 0.0f}, {100.0f, 1.0f, 0.0f}, {-100.0f, -1.0f, 0.0f}, {100.0f, -1.0f, 0.0f}});
  gradient->SetColors({kTopColor, kTopColor, kBottomColor, kBottomColor});
  // The two triangles share the diagonal from vertex 1 to vertex 2 and wind the same way,
  // clockwise with x to the right and y up, as TriangleMesh does.
  gradient->SetTriangles({0, 1, 2, 1, 3, 2});
  plane.AddComponent<MeshFilter>().SetMesh(gradient);
  plane.AddComponent<MeshRenderer>().SetSharedMaterial(material);

  // Main camera: perspective, draws everything but the gradient over it.
  GameObject& mainCamera = scene.CreateObject("Main Camera");
  mainCamera.SetTag("MainCamera");
  mainCamera.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
  Camera& camera = mainCamera.AddComponent<Camera>();
  // Keeps the gradient's colours on screen while the triangles start with an empty depth buffer.
  camera.SetClearFlags(CameraClearFlags::Depth);
  camera.SetCullingMask(~(1u << kGradientLayer));
  camera.SetFarClipPlane(100.0f);

  GameObject& root = scene.CreateObject("Triangles");
  // Half of this is 3.5 x 4.5 x 3. Centres reach 2.6, 3.6 and 2.5, and the largest triangle
  // extends about 0.49 from its centre, so the box encloses the whole field.
  root.AddComponent<BoxCollider>().SetSize({7.0f, 9.0f, 6.0f});
  root.AddComponent<DemoDragRotate>();

  std::vector<std::shared_ptr<Mesh>> meshes;
  meshes.reserve(std::size(kPalette));
  for (const Color& color : kPalette) meshes.push_back(TriangleMesh(color));
  // The order of the draws is part of the picture: x, y, z, then angle, then size. An extra or
  // moved draw changes every triangle after it.
  std::mt19937 random(20261222u);
  std::uniform_real_distribution<float> x(-2.6f, 2.6f), y(-3.6f, 3.6f), z(-2.5f, 2.5f), size(0.35f, 0.8f),
      angle(0.0f, 360.0f);
  for (int i = 0; i < kTriangleCount; ++i) {
    GameObject& triangle = scene.CreateObject("Triangle", &root.GetTransform());
    Transform& transform = triangle.GetTransform();
    transform.SetLocalPosition({x(random), y(random), z(random)});
    transform.SetLocalEulerAngles({0.0f, 0.0f, angle(random)});
    const float s = size(random);
    transform.SetLocalScale({s, s, s});
    // Triangle 7 takes mesh 7 % 5 = 2; over 300 triangles each of the five colours is used 60
    // times.
    triangle.AddComponent<MeshFilter>().SetMesh(meshes[static_cast<size_t>(i) % meshes.size()]);
    triangle.AddComponent<MeshRenderer>().SetSharedMaterial(material);
  }
}

void RegisterTriangleDemo(Engine& engine) { engine.RegisterScene(kTriangleDemoScene, BuildTriangleDemo); }

}  // namespace engine::demo
