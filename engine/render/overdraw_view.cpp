/*
 * Counts pixel writes in the stencil buffer and turns the counts into grey levels and figures.
 * BeginFrame zeroes the stencil and makes each passing fragment increment it; the frame is drawn;
 * Resolve then replaces the picture with additive full-window passes and reads it back. The
 * stencil state has to stay untouched between the two calls.
 */
#include "engine/render/overdraw_view.h"

#include <GLES3/gl3.h>

#include <vector>

#include "engine/render/gl_context.h"
#include "engine/render/shader.h"

namespace engine {

namespace {

// One triangle over the whole window, adding one count's grey level to what is there.
const char* kVertexSource = R"(#version 300 es
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kFragmentSource = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(16.0 / 255.0, 16.0 / 255.0, 16.0 / 255.0, 1.0); }
)";

}  // namespace

OverdrawView::OverdrawView() : shader_(std::make_unique<Shader>("overdraw_view", kVertexSource, kFragmentSource)) {}

OverdrawView::~OverdrawView() {
  // GL names mean something only in the context that made them, so in another context this call
  // could delete an unrelated vertex array.
  if (vertexArray_ && gl::HasContext() && context_ == gl::CurrentContext()) glDeleteVertexArrays(1, &vertexArray_);
}

void OverdrawView::BeginFrame(glm::ivec2 size) {
  if (!gl::HasContext()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_SCISSOR_TEST);
  // The stencil mask also limits glClear, so it is opened before the counts are cleared.
  glStencilMask(0xff);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xff);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);  // written fragments count; depth-rejected ones do not
}

OverdrawStats OverdrawView::Resolve(glm::ivec2 size) {
  OverdrawStats stats;
  if (!gl::HasContext() || size.x <= 0 || size.y <= 0 || !shader_->Bind()) return stats;
  if (!vertexArray_ || context_ != gl::CurrentContext()) {
    context_ = gl::CurrentContext();
    glGenVertexArrays(1, &vertexArray_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  // The passes below must not change the counts that they test.
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glBindVertexArray(vertexArray_);
  // Pass k adds one level where the count is at least k.
  for (int k = 1; k <= kMaxCount; ++k) {
    // The test passes when k is at most the stored count: a pixel written 3 times passes for k =
    // 1, 2 and 3 and ends at grey 48.
    glStencilFunc(GL_LEQUAL, k, 0xff);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_DEPTH_TEST);

  std::vector<uint8_t> pixels(static_cast<size_t>(size.x) * size.y * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  uint64_t total = 0, saturated = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    // Adding 8 rounds to the nearest level: 48 gives 56 / 16 = 3. Fifteen passes reach 240, so the
    // channel does not clip.
    const int count = (pixels[i] + 8) / 16;
    total += static_cast<uint64_t>(count);
    if (count > stats.maxCount) stats.maxCount = count;
    if (count >= kMaxCount) ++saturated;
  }
  const double area = static_cast<double>(size.x) * size.y;
  stats.average = static_cast<double>(total) / area;
  stats.saturated = static_cast<double>(saturated) / area;
  return stats;
}

}  // namespace engine
