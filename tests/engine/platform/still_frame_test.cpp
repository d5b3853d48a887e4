// A frame's fingerprint (engine/platform/still_frame.h) stays the same while nothing drawn changes, and
// changes with each thing a frame draws from: a moved object, a material's colour, a mesh's vertices, a
// texture's pixels, the interface's colours and texts, the screen's size. A shader that reads the time
// has no fingerprint (every frame is drawn) until its material says its animation has ended.
#include "engine/platform/still_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/math/euler.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/testing/headless_harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

// A small world with one thing of each kind a frame draws from: a textured quad in front of the
// main camera, and a canvas with an image and a text. Every test, and every case of the table
// below, builds its own Scene, so one change cannot reach the next check.
struct Scene {
  engine::HeadlessHarness harness{engine::HarnessOptions{.screenSize = {270, 480}}};
  // Members are initialised in the order they are declared, so harness has to stay above this
  // reference, which is bound to the engine the harness holds.
  engine::Engine& engine = harness.GetEngine();
  std::shared_ptr<engine::Material> material;
  std::shared_ptr<engine::Mesh> mesh;
  std::shared_ptr<engine::Texture2D> texture;
  // The three raw pointers do not own anything. They point at components of objects created
  // through the engine, so they hold only while those objects exist.
  engine::Transform* quad = nullptr;
  engine::Image* image = nullptr;
  engine::Text* text = nullptr;

  Scene() {
    engine::GameObject& camera = engine.CreateObject("Camera");
    camera.SetTag("MainCamera");
    // The camera looks along +z, so from z = -10 it faces the quad at the origin.
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.AddComponent<engine::Camera>();
    texture = std::make_shared<engine::Texture2D>(2, 2, engine::TextureFormat::RGBA32);
    material = std::make_shared<engine::Material>(
        std::make_shared<engine::Shader>("plain", "void main() {}", "void main() {}"), "Plain");
    material->SetTexture("_MainTex", texture);
    mesh = std::make_shared<engine::Mesh>("Quad");
    mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    // Both triangles share the diagonal from corner 0 (bottom left) to corner 2 (top right), and
    // together they cover the 2 x 2 square.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    engine::GameObject& object = engine.CreateObject("Quad");
    object.AddComponent<engine::MeshFilter>().SetMesh(mesh);
    object.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);
    quad = &object.GetTransform();

    engine::GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& panel = engine.CreateObject("Panel", &canvas.GetTransform());
    engine::RectTransform::Place(panel, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    image = &panel.AddComponent<engine::Image>();
    engine::GameObject& label = engine.CreateObject("Label", &panel.GetTransform());
    engine::RectTransform::Place(label, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    text = &label.AddComponent<engine::Text>();
    text->SetText("Still");
    text->SetFontSize(60);
    // One frame has already run when the constructor returns, so a test's first Frame() call reads
    // a later frame than the first.
    harness.StepFrame();
  }
  // Steps a frame before taking the fingerprint, so whatever a test changed since the last call is
  // part of the result. An empty result means that the frame has to be drawn whatever happened.
  std::optional<uint64_t> Frame() {
    harness.StepFrame();
    return engine::StillFrame::Fingerprint(engine);
  }
};

TEST(StillFrame, TheFingerprintHoldsWhileNothingDrawnChangesAndMovesWithEachChange) {
  // Each entry pairs the words shown on a failure with one change. A change touches a single
  // input, so a case that fails names the input the fingerprint missed.
  const std::vector<std::pair<std::string, std::function<void(Scene&)>>> changes = {
      {"an object moved",
       [](Scene& s) {
         s.quad->SetPosition({0.25f, 0, 0});
       }},
      {"a material's colour", [](Scene& s) { s.material->SetColor("_Color", engine::Color::Red()); }},
      {"a mesh's vertices",
       [](Scene& s) {
         // Only the first corner moves, from x = -1 to x = -2. The vertex count and the triangles
         // stay as they were, so comparing sizes would not notice it.
         s.mesh->SetVertices({{-2, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
       }},
      {"a texture's pixels",
       [](Scene& s) {
         // One of the four pixels turns red while the texture object, its size and its format stay
         // the same.
         s.texture->SetPixel(0, 0, engine::Color32{255, 0, 0, 255});
         s.texture->Apply();
       }},
      {"an image's colour", [](Scene& s) { s.image->SetColor(engine::Color::Blue()); }},
      {"a text", [](Scene& s) { s.text->SetText("Moved"); }},
      {"the screen's size",
       [](Scene& s) {
         // Swapping the sides of 270 x 480 keeps the number of pixels, so width and height must
         // each count.
         s.engine.GetInput().SetScreenSize({480, 270});
       }},
      {"an object switched off", [](Scene& s) { s.quad->GetGameObject().SetActive(false); }},
  };
  for (const auto& [what, change] : changes) {
    Scene scene;
    const std::optional<uint64_t> still = scene.Frame();
    // Without this check two empty results would compare equal below and pass as a still frame.
    ASSERT_TRUE(still) << what;
    EXPECT_EQ(scene.Frame(), still) << "nothing changed yet: " << what;
    change(scene);
    const std::optional<uint64_t> changed = scene.Frame();
    ASSERT_TRUE(changed) << what;
    EXPECT_NE(*changed, *still) << what;
    // The change must count once: the next untouched frame has the same fingerprint as the first
    // changed one.
    EXPECT_EQ(scene.Frame(), changed) << "and still again after: " << what;
  }
}

TEST(StillFrame, AShaderThatReadsTheTimeIsDrawnEveryFrameUntilItsMaterialSettles) {
  Scene scene;
  ASSERT_TRUE(scene.Frame());
  // The quad keeps its material, but its vertex code now reads u_Time, so the picture may differ
  // from frame to frame even when no object changes.
  scene.material->SetShader(std::make_shared<engine::Shader>(
      "timed", "uniform float u_Time; void main() { gl_Position = vec4(u_Time); }", "void main() {}"));
  EXPECT_FALSE(scene.Frame()) << "nobody said when it settles";
  // The settling time is given on the scene clock, so it is worked out from that clock's present
  // value.
  const double now = scene.engine.GetClock().SceneTime();
  scene.material->SetTimeSettlesAt(now + 0.5);
  // This brings the clock to about the settling time, and the frame is still refused. After
  // another 0.3 seconds it is accepted, so the margin being checked ends less than about 0.3
  // seconds, plus the frames stepped, after the settling time.
  scene.harness.StepSeconds(0.5);
  EXPECT_FALSE(scene.Frame()) << "settled, but u_Time is a float: a little later";
  scene.harness.StepSeconds(0.3);
  const std::optional<uint64_t> settled = scene.Frame();
  ASSERT_TRUE(settled);
  EXPECT_EQ(scene.Frame(), settled);
  scene.quad->GetGameObject().SetActive(false);
  // An infinite time never arrives, so only the switched-off object can give this frame a
  // fingerprint.
  scene.material->SetTimeSettlesAt(std::numeric_limits<double>::infinity());
  EXPECT_TRUE(scene.Frame()) << "a switched-off renderer's running effect draws nothing";
}

TEST(StillFrame, SettingAMaterialPropertyToTheValueItHasChangesNothing) {
  Scene scene;
  const std::optional<uint64_t> still = scene.Frame();
  const uint64_t version = scene.material->Version();
  scene.material->SetTexture("_MainTex", scene.texture);
  // Scene sets no _Color, so red is a real change here. Setting red again must leave the version
  // alone, and blue must raise it.
  scene.material->SetColor("_Color", engine::Color::Red());
  EXPECT_GT(scene.material->Version(), version) << "a new property";
  const uint64_t red = scene.material->Version();
  scene.material->SetColor("_Color", engine::Color::Red());
  EXPECT_EQ(scene.material->Version(), red);
  scene.material->SetColor("_Color", engine::Color::Blue());
  EXPECT_GT(scene.material->Version(), red);
  EXPECT_NE(scene.Frame(), still);
}

TEST(StillFrame, TheFramesDrawingDrawsTheCheckedListUnlessTheCameraChangedInBetween) {
  Scene scene;
  engine::RenderWorld& world = scene.engine.Service<engine::RenderWorld>();
  engine::Camera& camera = *world.MainCamera();
  scene.harness.StepFrame();
  world.PrepareDrawList(camera);
  world.RenderFrame();
  EXPECT_EQ(world.FrameStats().renderersDrawn, 1) << "the list that was checked";
  // This list is prepared while the camera still faces the quad. Drawn unchanged, it would again
  // count one renderer.
  world.PrepareDrawList(camera);
  // Turned away from the quad after the check: the list is built again for what the camera sees now.
  camera.GetTransform().SetRotation(engine::Euler(0.0f, 180.0f, 0.0f));
  world.RenderFrame();
  // From z = -10 the turned camera looks along -z, which leaves the quad at z = 0 behind it.
  EXPECT_EQ(world.FrameStats().renderersDrawn, 0);
}

}  // namespace
