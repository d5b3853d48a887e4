// DrawEpoch: a count that moves whenever something the renderer's culling keeps between frames may have
// changed: the local position or scale of an object that draws, any object's parent or layer, a
// component enabled, disabled or destroyed, a transform replaced, a mesh filter's mesh, a mesh's triangles
// or bounds, a renderer registered or removed. While it stands still, culling reuses what it gathered
// about a group of renderers (engine/render/render_world.h) instead of reading every member again.
//
// Writers call `Advance` (an atomic increment: meshes may be built on worker threads); readers compare
// `Value` with the value they gathered at.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

class DrawEpoch {
 public:
  static uint64_t Value() { return value_.load(std::memory_order_relaxed); }
  static void Advance() { value_.fetch_add(1, std::memory_order_relaxed); }

 private:
  static inline std::atomic<uint64_t> value_{0};
};

}  // namespace engine
