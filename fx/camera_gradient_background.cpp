/*
 * Paints a two-colour gradient behind a camera's view, either through the camera's own clear or
 * with a child quad. Awake reads the colours, builds the quad for the current view and records
 * that view's half size. LateUpdate then rescales the quad against the recorded size and chooses
 * again between clear and quad, so a change of view, clear flags or culling mask takes effect in
 * the same frame. If Awake found no camera, plane_ stays empty and LateUpdate does nothing.
 */
#include "fx/camera_gradient_background.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/interface_registry.h"
#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "fx/background_colors.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CameraGradientBackground, engine::Field("TopColor", &CameraGradientBackground::TopColor),
                          engine::Field("BottomColor", &CameraGradientBackground::BottomColor),
                          engine::Field("GradientLayer", &CameraGradientBackground::GradientLayer),
                          engine::Field("Mat", &CameraGradientBackground::Mat));

namespace {

// The HTML colour `text` in `color`; a colour that does not parse leaves it as it is (logged).
void ParseInto(const engine::SharedString& text, engine::Color& color) {
  if (std::optional<engine::Color> parsed = engine::ParseHtmlColor(text.Str())) {
    color = *parsed;
  } else {
    engine::Log::Warning("The gradient colour \"" + std::string(text.Str()) + "\" is not an HTML colour");
  }
}

}  // namespace

std::shared_ptr<engine::Mesh> CameraGradientBackground::MakeGradientMesh(float w, float h, const engine::Color& top,
                                                                         const engine::Color& bottom) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetName("Gradient");
  mesh->SetVertices({{-w, h, 1}, {w, h, 1}, {-w, -h, 1}, {w, -h, 1}});
  mesh->SetColors({top, top, bottom, bottom});
  // Both triangles share the diagonal from vertex 1 to vertex 2 and wind the same way, so the quad
  // faces one side.
  mesh->SetTriangles({0, 1, 2, 1, 3, 2});
  return mesh;
}

void CameraGradientBackground::ReadSettingsColors() {
  const IBackgroundColors* source = Find<IBackgroundColors>();
  std::shared_ptr<StrPair> colors = source ? source->BackColorPair() : nullptr;
  // One missing colour rejects the pair, so a configured colour is not mixed with a default. A
  // colour that is present but does not parse keeps only its own default.
  if (!colors || colors->first.Str().empty() || colors->second.Str().empty()) {
    engine::Log::Error(std::string(kEmptyColorsError));
    return;
  }
  ParseInto(colors->first, TopColor);
  ParseInto(colors->second, BottomColor);
}

void CameraGradientBackground::Awake() {
  engine::Camera* camera = GetComponent<engine::Camera>();
  if (!camera) {
    engine::Log::Error(std::string(kNoCameraError));
    return;
  }
  // Keeps the shift by GradientLayer in ChooseClearsOrPlane within a 32-bit mask.
  GradientLayer = std::clamp(GradientLayer, 0, 31);
  const float h = camera->OrthographicSize();
  const float w = h * camera->Aspect();
  // Must run before the mesh is made, because the colours are baked into its vertices.
  ReadSettingsColors();

  std::shared_ptr<engine::Material> material =
      Mat ? std::make_shared<engine::Material>(*Mat)
          : std::make_shared<engine::Material>(engine::Shader::Find("vertex_color"), "Gradient");
  engine::GameObject& plane = GetEngine().CreateObject(kPlaneName, &GetTransform());
  plane.SetLayer(GradientLayer);
  plane.AddComponent<engine::MeshFilter>().SetMesh(MakeGradientMesh(w, h, TopColor, BottomColor));
  plane.AddComponent<engine::MeshRenderer>().SetSharedMaterial(std::move(material));
  // The vertices lie at z 1, so the quad ends up one unit before the far plane: with a far plane
  // of 1000 it sits at 998 + 1 = 999.
  plane.GetTransform().SetLocalPosition({0, 0, camera->FarClipPlane() - 2});
  // CoveringScale divides by these, so they are stored before it is called.
  builtW_ = w;
  builtH_ = h;
  plane_ = plane.GetTransform();
  plane.GetTransform().SetLocalScale(CoveringScale(w, h));
  ChooseClearsOrPlane(*camera);
}

void CameraGradientBackground::ChooseClearsOrPlane(engine::Camera& camera) {
  // The layer is a bit index into the mask: layer 7 needs bit 7 (0x80) set.
  const bool clears = camera.ClearFlags() == engine::CameraClearFlags::SolidColor &&
                      ((camera.CullingMask() >> GradientLayer) & 1u) != 0;
  // The gradient is handed over only when the camera has none, so the per-frame call does not
  // repeat it. A later change to TopColor or BottomColor is not picked up while the gradient is
  // set.
  if (clears && !camera.HasBackgroundGradient()) camera.SetBackgroundGradient(TopColor, BottomColor);
  if (!clears && camera.HasBackgroundGradient()) camera.ResetBackgroundGradient();
  engine::Transform* plane = plane_.Get();
  auto* renderer = plane ? plane->GetGameObject().GetComponent<engine::MeshRenderer>() : nullptr;
  // Equal values mean that both or neither would paint; switching the renderer leaves exactly one
  // of them.
  if (renderer && renderer->IsEnabled() == clears) renderer->SetEnabled(!clears);
}

glm::vec3 CameraGradientBackground::CoveringScale(float w, float h) const {
  // Twice as wide as the view, so a camera turned or moved sideways a little never shows an edge.
  const float sx = builtW_ > 0.0f ? 2.0f * w / builtW_ : 2.0f;
  // Built for 2.5 by 5, a view of 3 by 6 gives sx = 2 * 3 / 2.5 = 2.4 and sy = 6 / 5 = 1.2. A
  // built size of zero skips the division.
  const float sy = builtH_ > 0.0f ? h / builtH_ : 1.0f;
  return {sx, sy, 1.0f};
}

void CameraGradientBackground::LateUpdate() {
  engine::Transform* plane = plane_.Get();
  engine::Camera* camera = plane ? GetComponent<engine::Camera>() : nullptr;
  if (!camera) return;
  const float h = camera->OrthographicSize();
  const glm::vec3 scale = CoveringScale(h * camera->Aspect(), h);
  if (plane->LocalScale() != scale) plane->SetLocalScale(scale);
  ChooseClearsOrPlane(*camera);
}

}  // namespace game
