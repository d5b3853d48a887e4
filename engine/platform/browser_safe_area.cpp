#include "engine/platform/browser_safe_area.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {

// One side's inset as a fraction of the window's CSS width (sides 1 and 3) or height (0 and 2): top,
// right, bottom, left.
// clang-format off
EM_JS(double, InsetFraction, (int side), {
  const probe = document.getElementById("safe-area-probe");
  if (!probe || !window.innerWidth || !window.innerHeight) return 0;
  const style = getComputedStyle(probe);
  const inset = parseFloat(style[["paddingTop", "paddingRight", "paddingBottom", "paddingLeft"][side]]) || 0;
  const extent = (side % 2) ? window.innerWidth : window.innerHeight;
  return Math.min(Math.max(inset / extent, 0), 0.5);
});
// clang-format on

class BrowserSafeAreaBackend : public SafeArea::Backend {
 public:
  SafeRect ScreenSafeArea(glm::vec2 screenSize) override {
    const auto top = static_cast<float>(InsetFraction(0)), right = static_cast<float>(InsetFraction(1));
    const auto bottom = static_cast<float>(InsetFraction(2)), left = static_cast<float>(InsetFraction(3));
    return {left * screenSize.x, bottom * screenSize.y, (1 - left - right) * screenSize.x,
            (1 - top - bottom) * screenSize.y};
  }
};

}  // namespace
#endif

std::unique_ptr<SafeArea::Backend> MakeBrowserSafeAreaBackend() {
#ifdef __EMSCRIPTEN__
  return std::make_unique<BrowserSafeAreaBackend>();
#else
  return nullptr;
#endif
}

}  // namespace engine
