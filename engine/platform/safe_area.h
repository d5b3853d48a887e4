// SafeArea: the part of the screen no cut-out, rounded corner or home bar covers, in screen pixels
// with the origin at the bottom-left (as Input's positions).
//
// Desktop: the whole window. `SetPreset` (the game's `--safe-area PRESET`) simulates a phone's
// cut-outs as fractions of the screen, so the interface can be checked against them on desktop:
//   none             the whole screen
//   notch            a portrait notch at the top (5.4 % of the height)
//   notch-home       a portrait notch at the top and a home bar at the bottom (iPhone X portrait)
//   landscape-notch  a landscape phone: notches left and right and a home bar (iPhone X landscape)
// A phone port installs a `Backend` that asks the OS. An engine service: `engine.Service<SafeArea>()`;
// `Get()` reads the screen size from the engine's Input.
#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Engine;

struct SafeRect {
  float x = 0, y = 0, width = 0, height = 0;  // pixels, origin bottom-left
  bool operator==(const SafeRect&) const = default;
};

enum class SafeAreaPreset { None, Notch, NotchHome, LandscapeNotch };

class SafeArea {
 public:
  class Backend {
   public:
    virtual ~Backend() = default;
    virtual SafeRect ScreenSafeArea(glm::vec2 screenSize) = 0;
  };

  SafeArea();
  explicit SafeArea(Engine& engine);

  // The safe area of the engine's screen (Input::ScreenSize).
  SafeRect Get() const;
  // The safe area of a screen of that size.
  SafeRect Get(glm::vec2 screenSize) const;

  void SetPreset(SafeAreaPreset preset) { preset_ = preset; }
  SafeAreaPreset Preset() const { return preset_; }
  void SetBackend(std::unique_ptr<Backend> backend);

  // "none", "notch", "notch-home", "landscape-notch"; nullopt for any other name.
  static std::optional<SafeAreaPreset> ParsePreset(std::string_view name);
  static std::string_view PresetName(SafeAreaPreset preset);
  // The preset's safe area as fractions of the screen (x, y, width, height).
  static SafeRect PresetFractions(SafeAreaPreset preset);

 private:
  Engine* engine_ = nullptr;
  std::unique_ptr<Backend> backend_;
  SafeAreaPreset preset_ = SafeAreaPreset::None;
};

}  // namespace engine
