// Engine core costs: per-component Update, per-routine resumption, object creation and destruction.
// Each benchmark reports "per_item": the time per component / routine / object.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"

namespace {

constexpr int kCount = 10000;
constexpr double kDt = 1.0 / 60.0;

class EmptyUpdate : public engine::Component {
 protected:
  void Update() override {}
};

class Empty : public engine::Component {};

engine::Routine WaitEveryFrame() {
  for (;;) co_await engine::NextFrame{};
}

// One frame with 10,000 active components whose Update does nothing.
void BM_ComponentUpdate(benchmark::State& state) {
  engine::Engine engine;
  for (int i = 0; i < kCount; ++i) engine.CreateObject("o").AddComponent<EmptyUpdate>();
  engine.Step(kDt);  // Start
  for (auto _ : state) engine.Step(kDt);
  state.counters["per_item"] =
      benchmark::Counter(kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentUpdate);

// One frame in which 10,000 routines waiting for the next frame resume (and wait again).
void BM_RoutineResume(benchmark::State& state) {
  engine::Engine engine;
  auto& host = engine.CreateObject("host").AddComponent<Empty>();
  for (int i = 0; i < kCount; ++i) host.StartRoutine(WaitEveryFrame());
  engine.Step(kDt);
  for (auto _ : state) engine.Step(kDt);
  state.counters["per_item"] =
      benchmark::Counter(kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume);

// Creating 10,000 objects with one component each, then destroying them (deferred, one frame).
void BM_CreateAndDestroyObjects(benchmark::State& state) {
  engine::Engine engine;
  std::vector<engine::GameObject*> made;
  made.reserve(kCount);
  for (auto _ : state) {
    made.clear();
    for (int i = 0; i < kCount; ++i) {
      engine::GameObject& object = engine.CreateObject("o");
      object.AddComponent<EmptyUpdate>();
      made.push_back(&object);
    }
    for (engine::GameObject* object : made) engine.Destroy(*object);
    engine.Step(kDt);
  }
  state.counters["per_item"] =
      benchmark::Counter(kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateAndDestroyObjects);

// The same with DestroyImmediate, one object at a time.
void BM_CreateAndDestroyImmediate(benchmark::State& state) {
  engine::Engine engine;
  std::vector<engine::GameObject*> made;
  made.reserve(kCount);
  for (auto _ : state) {
    made.clear();
    for (int i = 0; i < kCount; ++i) {
      engine::GameObject& object = engine.CreateObject("o");
      object.AddComponent<EmptyUpdate>();
      made.push_back(&object);
    }
    for (engine::GameObject* object : made) engine.DestroyImmediate(*object);
  }
  state.counters["per_item"] =
      benchmark::Counter(kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateAndDestroyImmediate);

}  // namespace
