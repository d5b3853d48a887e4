// UiGlRenderer: draws a UiDrawList with OpenGL ES 3.0 over whatever the window holds.
//
// One dynamic vertex and index buffer, refilled each frame; a program per shape mode (built from the
// sources in ui_renderer_gl.cpp: sprites and plain colour, glyphs, the signed-distance rounded shapes,
// and those with their outlines); alpha blending except for opaque commands, no depth test, scissor per
// command. Resources belong to the GL context current when they
// were made (engine/render/gl_context.h) and are made again in a new one.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>

#include "engine/ui/ui_draw_list.h"

namespace engine {

class Shader;

class UiGlRenderer {
 public:
  UiGlRenderer();
  ~UiGlRenderer();
  UiGlRenderer(const UiGlRenderer&) = delete;
  UiGlRenderer& operator=(const UiGlRenderer&) = delete;

  // Draws `list` into the framebuffer 0 of size `screen`; false when GL is not available.
  bool Draw(const UiDrawList& list, glm::ivec2 screen);

 private:
  bool EnsureBuffers();

  static constexpr size_t kModes = 4;  // UiShapeMode's values
  // One program per mode, then the square-cornered variants of RoundedRect and OutlinedShape.
  static constexpr size_t kPrograms = kModes + 2;
  std::array<std::unique_ptr<Shader>, kPrograms> shaders_;
  uint32_t vertexArray_ = 0;
  uint32_t vertexBuffer_ = 0;
  uint32_t indexBuffer_ = 0;
  uint64_t context_ = 0;
};

}  // namespace engine
