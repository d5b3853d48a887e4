#include "engine/render/gradient_clear.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/gl_context.h"

namespace engine {

namespace {

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

std::vector<GradientBand> GradientBands(int height, const Color& top, const Color& bottom) {
  std::vector<GradientBand> bands;
  if (height <= 0) return bands;
  const float delta = std::max({std::fabs(top.r - bottom.r), std::fabs(top.g - bottom.g), std::fabs(top.b - bottom.b),
                                std::fabs(top.a - bottom.a)});
  // A band per level of change: a row's exact colour is then within half a level of its band's middle,
  // and rounded to 8 bits within one level. Each clear costs a call (about 20 us on the software
  // renderer), so no more bands than that.
  const int count = std::clamp(static_cast<int>(std::ceil(delta * 255.0f - 1e-3f)), 1, height);
  bands.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int y0 = static_cast<int>(static_cast<int64_t>(height) * i / count);
    const int y1 = static_cast<int>(static_cast<int64_t>(height) * (i + 1) / count);
    // Rows are sampled at their centres, as a quad's fragments are: the band's middle is (y0 + y1) / 2.
    const float t = 0.5f * static_cast<float>(y0 + y1) / static_cast<float>(height);
    bands.push_back({y0, y1 - y0, Mix(bottom, top, t)});
  }
  return bands;
}

void ClearWithGradient(glm::ivec2 size, const Color& top, const Color& bottom) {
  if (size.x <= 0 || size.y <= 0) return;
  glEnable(GL_SCISSOR_TEST);
  for (const GradientBand& band : GradientBands(size.y, top, bottom)) {
    glScissor(0, band.y, size.x, band.height);
    glClearColor(band.color.r, band.color.g, band.color.b, band.color.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine
