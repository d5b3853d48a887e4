#include "engine/platform/safe_area.h"

#include <utility>

#include "engine/core/engine.h"

namespace engine {

namespace {

class DesktopSafeAreaBackend : public SafeArea::Backend {
 public:
  SafeRect ScreenSafeArea(glm::vec2 screenSize) override { return {0, 0, screenSize.x, screenSize.y}; }
};

struct PresetEntry {
  SafeAreaPreset preset;
  std::string_view name;
  SafeRect fractions;  // x, y, width, height of the screen, origin bottom-left
};

// The iPhone X figures: a notch of 5.4 % of the height at the top, a home bar of 4.2 % at the bottom;
// in landscape 5.4 % on either side and a home bar of 5.6 %.
constexpr PresetEntry kPresets[] = {
    {SafeAreaPreset::None, "none", {0, 0, 1, 1}},
    {SafeAreaPreset::Notch, "notch", {0, 0, 1, 0.94581280f}},
    {SafeAreaPreset::NotchHome, "notch-home", {0, 0.04187192f, 1, 0.9039409f}},
    {SafeAreaPreset::LandscapeNotch, "landscape-notch", {0.05418719f, 0.056f, 0.8916256f, 0.944f}},
};

}  // namespace

SafeArea::SafeArea() : backend_(std::make_unique<DesktopSafeAreaBackend>()) {}

SafeArea::SafeArea(Engine& engine) : SafeArea() { engine_ = &engine; }

SafeRect SafeArea::Get() const {
  glm::ivec2 size = engine_ ? engine_->GetInput().ScreenSize() : glm::ivec2(0);
  return Get(glm::vec2(size));
}

SafeRect SafeArea::Get(glm::vec2 screenSize) const {
  if (preset_ != SafeAreaPreset::None) {
    SafeRect f = PresetFractions(preset_);
    return {f.x * screenSize.x, f.y * screenSize.y, f.width * screenSize.x, f.height * screenSize.y};
  }
  if (backend_) return backend_->ScreenSafeArea(screenSize);
  return {0, 0, screenSize.x, screenSize.y};
}

void SafeArea::SetBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }

std::optional<SafeAreaPreset> SafeArea::ParsePreset(std::string_view name) {
  for (const PresetEntry& entry : kPresets) {
    if (entry.name == name) return entry.preset;
  }
  return std::nullopt;
}

std::string_view SafeArea::PresetName(SafeAreaPreset preset) {
  for (const PresetEntry& entry : kPresets) {
    if (entry.preset == preset) return entry.name;
  }
  return "none";
}

SafeRect SafeArea::PresetFractions(SafeAreaPreset preset) {
  for (const PresetEntry& entry : kPresets) {
    if (entry.preset == preset) return entry.fractions;
  }
  return {0, 0, 1, 1};
}

}  // namespace engine
