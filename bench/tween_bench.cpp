// Cost of the tween stage: how long one frame's step of many concurrent tweens takes.
//
// BM_TweenStage/1000 is the figure of record (docs/performance.md): 1,000 running tweens of the kinds
// the game uses (scale, fast-mode rotation, local move, Catmull-Rom path, punch scale, float), each on
// its own object, stepped by one 1/60 s frame on a detached manager, which is exactly the work of the
// engine's tween stage. BM_TweenChurn adds the cost of tweens completing (callbacks) and being made
// anew each frame; BM_EngineFrameWithTweens is a whole headless engine frame with those 1,000 tweens.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/headless_harness.h"
#include "engine/tween/tween_manager.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;
constexpr float LONG = 1e5f;  // seconds: the tweens stay running for the whole benchmark

// Starts `count` long tweens on `manager`, cycling through the kinds, one object each.
void StartMix(engine::Engine& engine, engine::TweenManager& manager, int count, std::vector<float>& values) {
  values.assign(static_cast<size_t>(count), 0.0f);
  for (int i = 0; i < count; ++i) {
    engine::Transform& t = engine.CreateObject("tweened").GetTransform();
    const float f = static_cast<float>(i);
    switch (i % 10) {
      case 0:
      case 1:
      case 2:
        manager.Scale(t, {.to = glm::vec3(1.5f + f * 0.001f), .duration = LONG});
        break;
      case 3:
      case 4:
        manager.Rotate(t, {.to = {f, 2 * f, 3 * f}, .duration = LONG});
        break;
      case 5:
      case 6:
        manager.LocalMove(t, {.to = {f, -f, 10}, .duration = LONG, .ease = engine::Ease::OutQuart});
        break;
      case 7:
        manager.LocalPath(t, {.points = {{f, 0, -1410}, {0, f, -1410}, {0, 0, -1410}},
                              .duration = LONG,
                              .resolution = 10,
                              .ease = engine::Ease::OutQuart});
        break;
      case 8:
        manager.PunchScale(t, {.punch = {0.2f, 0.2f, 0}, .duration = LONG, .vibrato = 0, .elasticity = 1});
        break;
      default: {
        float* value = &values[static_cast<size_t>(i)];
        manager.Float([value] { return *value; }, [value](float v) { *value = v; },
                      {.to = 1, .duration = LONG, .ease = engine::Ease::OutBounce});
        break;
      }
    }
  }
}

void BM_TweenStage(benchmark::State& state) {
  engine::Engine engine;
  engine::TweenManager manager;
  std::vector<float> values;
  StartMix(engine, manager, static_cast<int>(state.range(0)), values);
  manager.Step(FRAME);  // first steps take the start values
  for (auto _ : state) {
    manager.Step(FRAME);
  }
  state.counters["tweens"] = static_cast<double>(manager.ActiveCount());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenStage)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Short tweens that complete every few frames and are made again from their completion callback.
void BM_TweenChurn(benchmark::State& state) {
  engine::Engine engine;
  engine::TweenManager manager;
  const int count = static_cast<int>(state.range(0));
  std::vector<engine::Transform*> transforms;
  transforms.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) transforms.push_back(&engine.CreateObject("tweened").GetTransform());
  std::function<void(engine::Transform*)> restart = [&](engine::Transform* t) {
    manager.Scale(*t, {.to = glm::vec3(t->LocalScale().x > 1.2f ? 1.0f : 1.5f),
                       .duration = 0.1f,
                       .onComplete = [&restart, t] { restart(t); }});
  };
  for (engine::Transform* t : transforms) restart(t);
  for (auto _ : state) {
    manager.Step(FRAME);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenChurn)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A whole headless frame (every stage) with and without 1,000 tweens on 1,000 objects.
void BM_EngineFrameWithTweens(benchmark::State& state) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  std::vector<float> values;
  const int count = static_cast<int>(state.range(0));
  if (count > 0) {
    StartMix(engine, engine::TweenManager::Of(engine), count, values);
  } else {
    for (int i = 0; i < 1000; ++i) engine.CreateObject("idle");
  }
  harness.StepFrame();
  for (auto _ : state) {
    harness.StepFrame();
  }
}
BENCHMARK(BM_EngineFrameWithTweens)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
