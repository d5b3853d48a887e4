// The puzzle's shaders on a real OpenGL ES context (SDL's offscreen EGL driver with Mesa): every one
// compiles and links, and the pieces' shader draws grey exactly when "_IsGreyScale" is 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/engine.h"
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
    std::string message;
    auto window = engine::SdlPlatform::Create({.width = 64, .height = 64, .hidden = true}, nullptr, &message);
    if (!window) GTEST_SKIP() << "no OpenGL ES context with the offscreen driver: " << message;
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
    ASSERT_NE(shader, nullptr) << name;
    EXPECT_TRUE(shader->Bind()) << name;
  }
}

TEST_F(PuzzleShaders, PiecesDrawGreyOnlyWhenAsked) {
  engine::GameObject& cameraObject = engine->CreateObject("Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetPosition({0, 0, -10});
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  auto target = std::make_shared<engine::RenderTexture>(engine::RenderTextureDesc{.width = 16, .height = 16, .depthBits = 24});
  camera.SetTargetTexture(target);
  camera.SetEnabled(false);

  auto material = std::make_shared<engine::Material>(engine::Shader::Find("puzzle/poly_piece"), "Pieces");
  auto mesh = std::make_shared<engine::Mesh>("Quad");
  const engine::Color red(1, 0, 0, 1);
  mesh->SetVertices({{-5, -5, 0}, {-5, 5, 0}, {5, 5, 0}, {5, -5, 0}});
  mesh->SetColors({red, red, red, red});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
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
  material->SetFloat("_IsGreyScale", 0.0f);
  const engine::Color32 colour = centre();
  EXPECT_NEAR(colour.r, 255, 2);
  EXPECT_NEAR(colour.g, 0, 2);
  material->SetFloat("_IsGreyScale", 1.0f);
  const engine::Color32 grey = centre();
  EXPECT_NEAR(grey.r, 76, 3);  // luma of pure red
  EXPECT_NEAR(grey.g, grey.r, 1);
  EXPECT_NEAR(grey.b, grey.r, 1);
}

}  // namespace
