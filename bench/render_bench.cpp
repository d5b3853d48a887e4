// Rendering a puzzle-sized scene: 5,000 triangle pieces, each its own object with its own transform,
// under one turning root, all with one material.
//
//   BM_PuzzleFrameGl       a whole frame (Engine::Step: update, culling, batching, GL submission and the
//                          buffer swap) on a real OpenGL ES context (SDL offscreen driver + Mesa llvmpipe)
//   BM_PuzzleFrameHeadless the same frame without GL: Engine::Step on a platform whose Render runs
//                          RenderWorld::RenderFrame, which builds the draw lists (culling, sorting,
//                          batching) exactly as the GL frame does and only skips the GL calls
//
// Counters: draw_calls per frame (goal <= 2) and pieces. The time is CPU time of the main thread per
// frame (goal < 2 ms); llvmpipe rasterises on its own threads, which that time leaves out.
// `--benchmark_filter=BM_PuzzleFrameHeadless/iterations:200` under callgrind gives the stable instruction
// count (docs/performance.md).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/engine.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"

namespace {

constexpr int kPieces = 5000;
constexpr double kDt = 1.0 / 60.0;

class Spin : public engine::Component {
 protected:
  void Update() override { GetTransform().Rotate({0.3f, 0.5f, 0.0f}, engine::Space::World); }
};

void BuildPuzzle(engine::Engine& engine) {
  engine::GameObject& cameraObject = engine.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetPosition({0, 0, -12});
  cameraObject.AddComponent<engine::Camera>();
  auto material = std::make_shared<engine::Material>(engine::Shader::Find("vertex_color"), "Pieces");
  engine::GameObject& root = engine.CreateObject("Puzzle");
  root.AddComponent<Spin>();
  for (int i = 0; i < kPieces; ++i) {
    // Each piece its own mesh, as the puzzle's pieces are.
    auto mesh = std::make_shared<engine::Mesh>("Piece");
    // NOLINTNEXTLINE(bugprone-integer-division): i / 70 is the row of a grid 70 wide
    const float x = (i % 70) * 0.08f - 2.8f, y = (i / 70) * 0.08f - 2.8f;
    mesh->SetVertices({{x, y, 0}, {x + 0.04f, y + 0.08f, 0}, {x + 0.08f, y, 0}});
    const engine::Color c{(i % 7) / 7.0f, (i % 11) / 11.0f, (i % 13) / 13.0f, 1};
    mesh->SetColors({c, c, c});
    mesh->SetTriangles({0, 1, 2});
    engine::GameObject& piece = engine.CreateObject("Piece", &root.GetTransform());
    piece.GetTransform().SetLocalPosition({0, 0, (i % 17) * 0.05f});
    piece.AddComponent<engine::MeshFilter>().SetMesh(mesh);
    piece.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);
  }
}

void Report(benchmark::State& state, const engine::RenderStats& stats) {
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["pieces"] = stats.batchedRenderers;
  if (stats.drawCalls > 2) state.SkipWithError("more than 2 draw calls for one material");
}

void BM_PuzzleFrameGl(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto created = engine::SdlPlatform::Create({.width = 540, .height = 960, .vsync = false, .hidden = true});
  if (!created) {
    state.SkipWithError(("no GL ES context: " + created.Error()).c_str());
    return;
  }
  auto window = std::move(*created);
  {
    engine::Engine engine(engine::EngineDesc{.platform = std::move(window), .clock = engine::Clock::Fixed(kDt)});
    BuildPuzzle(engine);
    for (int i = 0; i < 3; ++i) engine.Step(kDt);  // shaders compiled, buffers sized
    for (auto _ : state) engine.Step(kDt);
    Report(state, engine.Service<engine::RenderWorld>().FrameStats());
  }
  engine::Shader::ClearCache();
}
BENCHMARK(BM_PuzzleFrameGl)->Unit(benchmark::kMillisecond);

// Draws (builds the draw lists) in the frame's drawing stage, without a GL context.
class DrawListPlatform final : public engine::Platform {
 public:
  void PollEvents(engine::Engine&) override {}
  void Render(engine::Engine& engine) override { engine.Service<engine::RenderWorld>().RenderFrame(); }
  void Present(engine::Engine&) override {}
  bool IsHeadless() const override { return true; }
};

// Kept out of line so that callgrind can count exactly this (--toggle-collect=*RunHeadlessFrame*).
[[gnu::noinline]] void RunHeadlessFrame(engine::Engine& engine) { engine.Step(kDt); }

void BM_PuzzleFrameHeadless(benchmark::State& state) {
  engine::Engine engine(
      engine::EngineDesc{.platform = std::make_unique<DrawListPlatform>(), .clock = engine::Clock::Fixed(kDt)});
  engine.GetInput().SetScreenSize({540, 960});
  BuildPuzzle(engine);
  for (int i = 0; i < 3; ++i) RunHeadlessFrame(engine);
  for (auto _ : state) RunHeadlessFrame(engine);
  Report(state, engine.Service<engine::RenderWorld>().FrameStats());
  engine::Shader::ClearCache();
}
BENCHMARK(BM_PuzzleFrameHeadless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PuzzleFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
