// TestAdNetwork: the desktop's ad-mediation SDK, a network of the project's own that serves test ads.
//
// It behaves as a mediation SDK does, on the engine's unscaled game time (so a test on the fixed clock
// gets exact times): a load takes `loadSeconds`, then fills with probability `fillRate` (loaded) or
// fails with NO_FILL (load failed); showing a ready ad fails with probability `failDisplayRate` (display
// failed, the ad is used up), otherwise a full-screen test ad opens above everything: a canvas overlay
// with "Test ad", a countdown of `adSeconds` and a close button. The player may close it at any time;
// closed after the countdown the ad raises reward received and then hidden, closed early hidden only.
// `watchSeconds` >= 0 closes the ad by itself that long after it opened, as a player would (headless
// runs have nobody to press the button). Every step is logged at info ("Test ad network: ...").
//
// Settings come from the game's `--ads` option, e.g. "fill=0.8,load=2,fail-display=0" (Parse).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/core/result.h"
#include "services/ad_mediation.h"

namespace engine {

class Button;
class Engine;
class GameObject;
class Text;

class TestAdNetwork : public AdMediation {
 public:
  static constexpr int kNoFillError = 204;         // load failed: no ad to fill the request
  static constexpr int kDisplayFailedError = -23;  // display failed
  static constexpr int kNotReadyError = -24;       // display failed: shown while no ad was ready
  // The overlay's canvas order: above every canvas of the game.
  static constexpr int kOverlaySortingOrder = 32000;

  struct Settings {
    double fillRate = 1.0;         // share of loads that get an ad, in [0, 1]
    double loadSeconds = 1.0;      // time a load takes, >= 0
    double failDisplayRate = 0.0;  // share of shows that fail, in [0, 1]
    double adSeconds = 5.0;        // the ad's countdown, > 0
    double watchSeconds = -1.0;    // < 0: the player closes the ad; else it closes itself after that long
    uint32_t seed = 1;             // of the fill and display draws

    // "key=value,key=value" with the keys fill, load, fail-display, length, watch, seed (each at most
    // once). Fails on an unknown key, a repeated key, a missing or malformed value or one out of range.
    static Result<Settings> Parse(std::string_view text);
  };

  TestAdNetwork(Engine& engine, Settings settings);
  ~TestAdNetwork() override;
  TestAdNetwork(const TestAdNetwork&) = delete;
  TestAdNetwork& operator=(const TestAdNetwork&) = delete;

  void SetSdkKey(const std::string& key) override;
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string& adUnitId) const override;
  void ShowRewardedAd(const std::string& adUnitId) override;

  const Settings& GetSettings() const { return settings_; }
  void SetSettings(const Settings& settings);
  // True while the test ad is on screen.
  bool IsShowing() const { return showing_.has_value(); }
  // Seconds left of the countdown of the ad on screen (0 once it has ended or when none shows).
  double RemainingSeconds() const;
  // The close button, as the player presses it. Nothing without an ad on screen.
  void Close();
  // The overlay's root object while the ad shows (null otherwise).
  GameObject* Overlay() const;

 private:
  enum class UnitState { Idle, Loading, Ready };
  struct Unit {
    UnitState state = UnitState::Idle;
    double loadDoneAt = 0;
  };
  struct Showing {
    std::string adUnitId;
    double openedAt = 0;
    bool countdownOver = false;
  };

  double Now() const;
  void Tick();
  bool Draw(double probability);
  void OpenOverlay();
  void UpdateOverlay();

  Engine& engine_;
  Settings settings_;
  std::mt19937 random_;
  uint64_t system_ = 0;
  bool hasKey_ = false;
  bool initialized_ = false;
  bool initializing_ = false;
  std::map<std::string, Unit, std::less<>> units_;
  std::optional<Showing> showing_;
  Ref<GameObject> overlay_;
  Ref<Text> countdownText_;
  Ref<Text> closeText_;
};

// "ads-demo": a plain scene in which the engine's ad SDK loads and shows one test ad at once (with the
// settings of `--ads`), so the overlay can be looked at and tried; a closed ad is followed by the next.
void RegisterTestAdDemoScene(Engine& engine);

}  // namespace engine
