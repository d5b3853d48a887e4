// OverdrawView: a debug view that counts how many times each pixel of the window is written in a frame.
//
// While it is on, every fragment that reaches the window's framebuffer and passes the depth test adds one
// to the pixel's stencil value (the window needs a stencil buffer: WindowDesc::overdrawView asks for one);
// BeginFrame clears the counts before the frame's first draw. Resolve, after the frame's last draw, turns
// the counts into a picture (grey levels, 16 per write, white at kMaxCount writes or more) in place of
// the frame, reads it back and returns the average. Nobody else in the engine touches the stencil state,
// so it holds through the 3D cameras and the interface alike. Clears are not counted: a camera's clear
// is the reference a frame is measured against. Fragments a shader discards do not count, fragments
// blended in at zero alpha do.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>

namespace engine {

class Shader;

struct OverdrawStats {
  double average = 0;    // pixels written per screen pixel
  int maxCount = 0;      // the most writes of a pixel (kMaxCount: that many or more)
  double saturated = 0;  // share of the pixels written kMaxCount times or more
};

class OverdrawView {
 public:
  static constexpr int kMaxCount = 15;

  OverdrawView();
  ~OverdrawView();
  OverdrawView(const OverdrawView&) = delete;
  OverdrawView& operator=(const OverdrawView&) = delete;

  // Before the frame's first draw into the window (of `size` pixels): zero counts, count from now on.
  void BeginFrame(glm::ivec2 size);
  // After its last draw: the counts replace the picture; their figures. Needs the GL context.
  OverdrawStats Resolve(glm::ivec2 size);

 private:
  std::unique_ptr<Shader> shader_;
  uint32_t vertexArray_ = 0;
  uint64_t context_ = 0;
};

}  // namespace engine
