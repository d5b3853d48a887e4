// The puzzle's shaders on a real OpenGL ES context (SDL's offscreen EGL driver with Mesa): every one
// compiles and links, and the pieces' shader draws each of its looks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/math/euler.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"

namespace {

struct PuzzleShaders : ::testing::Test {
  std::unique_ptr<engine::Engine> engine;
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto created = engine::SdlPlatform::Create({.width = 64, .height = 64, .hidden = true});
    if (!created) GTEST_SKIP() << "no OpenGL ES context with the offscreen driver: " << created.Error();
    auto window = std::move(*created);
    engine = std::make_unique<engine::Engine>(
        engine::EngineDesc{.platform = std::move(window), .clock = engine::Clock::Fixed()});
    engine::Shader::SetSearchPaths({PRISMORA_SOURCE_DIR "/assets/shaders"});
  }
  void TearDown() override {
    engine.reset();
    engine::Shader::ClearCache();
    engine::Shader::SetSearchPaths({});
  }
};

TEST_F(PuzzleShaders, CompileAndLink) {
  for (const char* name : {"puzzle/poly_piece", "puzzle/wireframe", "puzzle/unframe", "puzzle/glare"}) {
    auto shader = engine::Shader::Find(name);
    // ASSERT ends the test here, because the next statement dereferences the pointer.
    ASSERT_NE(shader, nullptr) << name;
    EXPECT_TRUE(shader->Bind()) << name;
  }
}

// The pieces' colour for each look: grey only when asked, muted and dimmer the farther from the
// solution (only with the closeness feedback on), and seen from behind a dim, nearly grey back.
TEST_F(PuzzleShaders, PiecesDrawTheirLookForGreyClosenessAndBack) {
  engine::GameObject& cameraObject = engine->CreateObject("Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetPosition({0, 0, -10});
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  auto target =
      std::make_shared<engine::RenderTexture>(engine::RenderTextureDesc{.width = 16, .height = 16, .depthBits = 24});
  camera.SetTargetTexture(target);
  camera.SetEnabled(false);

  auto material = std::make_shared<engine::Material>(engine::Shader::Find("puzzle/poly_piece"), "Pieces");
  auto mesh = std::make_shared<engine::Mesh>("Quad");
  const engine::Color red(1, 0, 0, 1);
  mesh->SetVertices({{-5, -5, 0}, {-5, 5, 0}, {5, 5, 0}, {5, -5, 0}});
  mesh->SetColors({red, red, red, red});
  engine::GameObject& quad = engine->CreateObject("Quad");
  quad.AddComponent<engine::MeshFilter>().SetMesh(mesh);
  quad.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);

  auto centre = [&] {
    camera.Render();
    engine::RenderTexture::SetActive(target.get());
    engine::Texture2D image(16, 16, engine::TextureFormat::RGB24);
    image.ReadPixels(0, 0, 16, 16, 0, 0);
    engine::RenderTexture::SetActive(nullptr);
    return image.GetPixel(8, 8);
  };
  struct Case {
    const char* look;
    bool back;  // the quad turned away: wound clockwise as the camera sees it
    float grey, closeness, strength;
    int r, g;  // expected, within 3
  };
  // The picture's side is wound counter-clockwise in x right, y up, as the authoring tool cuts it.
  const Case cases[] = {
      {"colour", false, 0, 0, 0, 255, 0},
      {"grey: the luma of pure red", false, 1, 0, 0, 76, 76},
      {"at the solution", false, 0, 1, 1, 255, 0},
      {"far, full strength: muted and dimmer", false, 0, 0, 1, 143, 28},
      {"half way, half strength", false, 0, 0.5f, 0.5f, 224, 8},
      {"back: dim and nearly grey", true, 0, 1, 0, 50, 27},
      {"back, grey", true, 1, 1, 0, 34, 34},
  };
  for (const Case& c : cases) {
    mesh->SetTriangles(c.back ? std::vector<int>{0, 1, 2, 0, 2, 3} : std::vector<int>{0, 2, 1, 0, 3, 2});
    material->SetFloat("_IsGreyScale", c.grey);
    material->SetFloat("_Closeness", c.closeness);
    material->SetFloat("_ClosenessStrength", c.strength);
    const engine::Color32 colour = centre();
    EXPECT_NEAR(colour.r, c.r, 3) << c.look;
    EXPECT_NEAR(colour.g, c.g, 3) << c.look;
    EXPECT_NEAR(colour.b, c.g, 3) << c.look;
  }
}

// Before the solve the whole picture shows thin faint outlines of its triangles, and only while it faces
// the camera: no fill inside a triangle, nothing when turned edge on.
TEST_F(PuzzleShaders, WireframeOutlinesTheTrianglesOnlyFaceOn) {
  constexpr int kSize = 64;
  engine::GameObject& cameraObject = engine->CreateObject("Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetPosition({0, 0, -10});
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  camera.SetOrthographic(true);
  // The size is half the visible height, so 10 units fill 64 pixels, 6.4 pixels to a unit.
  camera.SetOrthographicSize(5);
  camera.SetBackgroundColor({0, 0, 0, 1});
  auto target = std::make_shared<engine::RenderTexture>(
      engine::RenderTextureDesc{.width = kSize, .height = kSize, .depthBits = 24});
  camera.SetTargetTexture(target);
  camera.SetEnabled(false);

  auto material = std::make_shared<engine::Material>(engine::Shader::Find("puzzle/wireframe"), "Wireframe");
  auto mesh = std::make_shared<engine::Mesh>("Picture");
  const engine::Color red(1, 0, 0, 1);
  // Two triangles, three vertices each, sharing the diagonal from (-4, -4) to (4, 4).
  mesh->SetVertices({{-4, -4, 0}, {4, -4, 0}, {4, 4, 0}, {-4, -4, 0}, {4, 4, 0}, {-4, 4, 0}});
  // The vertices are pure red so that a line drawn in the picture's own colour would have far more
  // red than green and fail the neutral colour check.
  mesh->SetColors(std::vector<engine::Color>(6, red));
  mesh->SetTriangles({0, 1, 2, 3, 4, 5});
  engine::GameObject& picture = engine->CreateObject("Picture");
  picture.AddComponent<engine::MeshFilter>().SetMesh(mesh);
  picture.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);

  const auto render = [&] {
    camera.Render();
    engine::RenderTexture::SetActive(target.get());
    engine::Texture2D image(kSize, kSize, engine::TextureFormat::RGB24);
    image.ReadPixels(0, 0, kSize, kSize, 0, 0);
    engine::RenderTexture::SetActive(nullptr);
    int lit = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) lit += image.GetPixel(x, y).r > 10 ? 1 : 0;
    }
    // Pixel (44, 20) lies at about x = 1.95, y = -1.8, well away from the diagonal and the outer
    // edges, so any colour here would be fill.
    const engine::Color32 inside = image.GetPixel(44, 20);  // inside the lower right triangle
    const engine::Color32 diagonal = image.GetPixel(32, 32);
    return std::tuple{lit, inside, diagonal};
  };
  const auto [lit, inside, diagonal] = render();
  EXPECT_EQ(inside.r, 0) << "no fill";
  EXPECT_GT(diagonal.r, 20) << "the shared edge is drawn";
  EXPECT_LT(diagonal.r, 128) << "faintly";
  EXPECT_NEAR(diagonal.g, diagonal.r, 2) << "in a neutral colour, not the picture's";
  EXPECT_GT(lit, kSize);
  // The square is about 51 pixels wide: four sides and a diagonal of single pixels come to roughly
  // 256, while a filled square would light about 2600. The bounds of 64 and 682 tell the two
  // apart.
  EXPECT_LT(lit, kSize * kSize / 6) << "thin lines only";

  // At 70 degrees the square still covers about a third of its width (cos 70 = 0.34), so zero lit
  // pixels means the shader hid the lines, not that the shape had no area left.
  picture.GetTransform().SetRotation(engine::Euler(0, 70, 0));
  EXPECT_EQ(std::get<0>(render()), 0) << "turned away, nothing shows";
}

}  // namespace
