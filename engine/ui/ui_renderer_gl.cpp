/*
 * Draws the interface's list of triangles with OpenGL ES 3.0 in one pass over framebuffer 0. The
 * constructor makes one shader per shape mode plus square-cornered variants, all sharing one
 * vertex stage. Each Draw first makes sure the vertex array and buffers belong to the current
 * context, then uploads the whole list and walks its commands in order, so later commands land on
 * top. Program and blend state are changed only when a command differs from the one before, and
 * the depth, blend and scissor switches are put back at the end.
 */
#include "engine/ui/ui_renderer_gl.h"

#include <GLES3/gl3.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/render/gl_context.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// Positions arrive in pixels and leave in clip space: on a screen 1920 wide, x = 480 gives 480 /
// 1920 * 2 - 1 = -0.5. Y is not flipped, so it grows upwards from the bottom edge. The locations
// must match the attribute numbers in EnsureBuffers, and #version has to open the string, with no
// newline before it.
const char* kVertexSource = R"(#version 300 es
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec4 a_Color;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec2 a_Local;
layout(location = 4) in vec4 a_Shape;
layout(location = 5) in vec4 a_OutlineColor;
layout(location = 6) in vec2 a_OutlineOffset;
uniform vec2 u_Screen;
out vec4 v_Color;
out vec2 v_UV;
out vec2 v_Local;
out vec4 v_Shape;
out vec4 v_OutlineColor;
out vec2 v_OutlineOffset;
void main() {
  v_Color = a_Color;
  v_UV = a_UV;
  v_Local = a_Local;
  v_Shape = a_Shape;
  v_OutlineColor = a_OutlineColor;
  v_OutlineOffset = a_OutlineOffset;
  gl_Position = vec4(a_Position / u_Screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The fragment stage, one program per UiShapeMode (MODE and SQUARE are defined before it): the software renderers
// this runs on evaluate every branch of a shader for every pixel, so a plain quad must not carry the
// signed distances of the rounded ones.
const char* kFragmentSource = R"(
precision mediump float;
in vec4 v_Color;
in vec2 v_UV;
in vec2 v_Local;
in vec4 v_Shape;
in vec4 v_OutlineColor;
in vec2 v_OutlineOffset;
uniform sampler2D u_Texture;
out vec4 fragColor;
#if MODE >= 2
// How much of the pixel at `p` the rounded rectangle of half size v_Shape.xy and corner radius v_Shape.z
// covers, from its signed distance, antialiased over one pixel inside its edge (a square-cornered one,
// SQUARE, edge by edge, so that its corners stay sharp). A pixel whose centre lies outside the rectangle
// gets nothing, as when the shape's own quad is rasterised. The two kinds are programs of their own: a
// branch between them costs a software renderer both sides and more.
float Coverage(vec2 p) {
  vec2 q = abs(p) - (v_Shape.xy - vec2(v_Shape.z));
  vec2 inside = step(abs(p), v_Shape.xy);
#if SQUARE
  vec2 edges = clamp(0.5 - q / max(fwidth(p), vec2(1e-4)), 0.0, 1.0);
  float covered = edges.x * edges.y;
#else
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_Shape.z;
  float covered = clamp(0.5 - d / max(fwidth(d), 1e-4), 0.0, 1.0);
#endif
  return covered * inside.x * inside.y;
}
#endif
void main() {
#if MODE == 0
  fragColor = texture(u_Texture, v_UV) * v_Color;
#elif MODE == 1
  fragColor = vec4(v_Color.rgb, v_Color.a * texture(u_Texture, v_UV).a);
#elif MODE == 2
  vec4 color = texture(u_Texture, v_UV) * v_Color;
  fragColor = vec4(color.rgb, color.a * Coverage(v_Local));
#else
  // The shape over four copies of it in the outline colour: each copy would have blended over what
  // was under it, so together they leave 1 - (product of 1 - copy alpha) of the outline colour.
  vec4 color = texture(u_Texture, v_UV) * v_Color;
  vec2 o = v_OutlineOffset;
  float a = v_OutlineColor.a;
  float under = (1.0 - a * Coverage(v_Local - o)) * (1.0 - a * Coverage(v_Local - vec2(o.x, -o.y))) *
                (1.0 - a * Coverage(v_Local + vec2(o.x, -o.y))) * (1.0 - a * Coverage(v_Local + o));
  float outline = 1.0 - under;
  float shape = color.a * Coverage(v_Local);
  float total = shape + outline * (1.0 - shape);
  vec3 rgb = color.rgb * shape + v_OutlineColor.rgb * (outline * (1.0 - shape));
  fragColor = vec4(rgb / max(total, 1e-5), total);
#endif
}
)";

// GLSL wants #version before anything else, so the header is put together here and kFragmentSource
// carries none. MODE is the enum's numeric value, which ties the order of UiShapeMode to the #if
// tests in the source.
std::string FragmentSource(UiShapeMode mode, bool square) {
  return "#version 300 es\n#define MODE " + std::to_string(static_cast<int>(mode)) + "\n#define SQUARE " +
         (square ? "1" : "0") + "\n" + kFragmentSource;
}

// The program a command is drawn with: its mode's, or the square-cornered variant of a shaped mode.
size_t ProgramIndex(const UiDrawCommand& command, size_t modes) {
  const auto mode = static_cast<size_t>(command.mode);
  const bool shaped = command.mode == UiShapeMode::RoundedRect || command.mode == UiShapeMode::OutlinedShape;
  // With 4 modes, a square RoundedRect gets slot 4 and a square OutlinedShape slot 5. The square
  // flag is ignored for the other modes, which have no such variant.
  return shaped && command.square ? modes + mode - static_cast<size_t>(UiShapeMode::RoundedRect) : mode;
}

}  // namespace

UiGlRenderer::UiGlRenderer() {
  for (size_t mode = 0; mode < kModes; ++mode) {
    shaders_[mode] = std::make_unique<Shader>("ui_mode" + std::to_string(mode), kVertexSource,
                                              FragmentSource(static_cast<UiShapeMode>(mode), false));
  }
  // The slot formula must stay the same as in ProgramIndex, or square commands would be drawn with
  // the wrong program.
  for (const UiShapeMode mode : {UiShapeMode::RoundedRect, UiShapeMode::OutlinedShape}) {
    const size_t index = kModes + static_cast<size_t>(mode) - static_cast<size_t>(UiShapeMode::RoundedRect);
    shaders_[index] = std::make_unique<Shader>("ui_square" + std::to_string(static_cast<int>(mode)), kVertexSource,
                                               FragmentSource(mode, true));
  }
}

UiGlRenderer::~UiGlRenderer() {
  // Object names mean something only in the context that made them; in another one the same
  // numbers could belong to unrelated objects, so they are then left alone.
  if (gl::HasContext() && context_ == gl::CurrentContext()) {
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
  }
}

bool UiGlRenderer::EnsureBuffers() {
  if (vertexArray_ && context_ == gl::CurrentContext()) return true;
  // Names from an earlier context are forgotten, not deleted, for the same reason as in the
  // destructor.
  vertexArray_ = vertexBuffer_ = indexBuffer_ = 0;
  context_ = gl::CurrentContext();
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // The vertex array records this binding, so it must be bound first. The vertex buffer is instead
  // captured by each glVertexAttribPointer call below.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, local)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, shape)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, outlineColor)));
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, outlineOffset)));
  glBindVertexArray(0);
  return vertexArray_ != 0;
}

bool UiGlRenderer::Draw(const UiDrawList& list, glm::ivec2 screen) {
  // An empty screen is refused too, since the vertex stage divides by its size.
  if (!gl::HasContext() || screen.x <= 0 || screen.y <= 0) return false;
  if (list.commands.empty()) return true;
  if (!EnsureBuffers()) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screen.x, screen.y);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  // The shaders output straight alpha, hence the colour factors. Alpha uses GL_ONE so that
  // coverage builds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where GL_SRC_ALPHA would leave
  // 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);

  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)), list.vertices.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
               list.indices.data(), GL_STREAM_DRAW);

  // Uniform values stay with their program, so setting them once per Draw is enough even when
  // programs alternate; they are set again next time because the screen size may have changed.
  std::array<bool, kPrograms> prepared{};  // uniforms set this frame
  Shader* bound = nullptr;
  // Matches neither 0 nor 1, so the first command drawn always sets the blend switch, whatever
  // state GL was in.
  int blend = -1;  // unknown
  for (const UiDrawCommand& command : list.commands) {
    if (command.indexCount == 0) continue;
    // Keeps an out-of-range mode from indexing past shaders_.
    if (static_cast<size_t>(command.mode) >= kModes) continue;
    const size_t program = ProgramIndex(command, kModes);
    Shader* shader = shaders_[program].get();
    if (shader != bound) {
      // A program that fails to bind loses its own commands only; the rest of the list is still
      // drawn and Draw still returns true.
      if (!shader->Bind()) continue;
      bound = shader;
      if (!prepared[program]) {
        prepared[program] = true;
        glUniform2f(shader->UniformLocation("u_Screen"), static_cast<float>(screen.x), static_cast<float>(screen.y));
        glUniform1i(shader->UniformLocation("u_Texture"), 0);
      }
    }
    if (const int wanted = command.opaque ? 0 : 1; wanted != blend) {
      blend = wanted;
      if (blend) {
        glEnable(GL_BLEND);
      } else {
        glDisable(GL_BLEND);
      }
    }
    const GLuint texture = command.texture ? command.texture->GpuTexture() : 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    if (command.scissor) {
      const UiRect& s = *command.scissor;
      glEnable(GL_SCISSOR_TEST);
      // The scissor box counts from the bottom left like the vertex positions, so it needs no
      // flip. Rounding the size keeps a float result such as 99.9999 at 100 pixels instead of 99.
      glScissor(static_cast<GLint>(s.x), static_cast<GLint>(s.y), static_cast<GLsizei>(std::lround(s.width)),
                static_cast<GLsizei>(std::lround(s.height)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    // With an index buffer bound, the last argument is a byte offset: firstIndex 6 becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(command.firstIndex) * sizeof(uint32_t)));
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  // Depth writes must be on again before the next frame, because glClear leaves the depth buffer
  // untouched while the mask is off. Face culling stays disabled, and the viewport and blend
  // function stay as set above.
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  return true;
}

}  // namespace engine
