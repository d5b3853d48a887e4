/*
 * Simulates a rewarded-ad SDK with timers and seeded random draws. Requests mostly just record
 * state: Initialize sets a flag and LoadRewardedAd stores a finish time, and Tick, run in the
 * engine's input stage, later completes them and raises the events. ShowRewardedAd and Close raise
 * theirs inside the call, so handlers can re-enter the network, and state is therefore updated
 * before events go out. One random generator serves both fill and display draws, which makes
 * results depend on the seed and on the order of loads and shows. The end of the code builds the
 * overlay and a demo scene that keeps the load and show cycle going.
 */
#include "services/test_ad_network.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <set>
#include <utility>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

// ---- settings ----

namespace {

// Strips spaces only, so a tab stays part of the key or value. The result points into the caller's
// text and must not outlive it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A whole decimal number (no sign for a seed, no trailing characters), or nullopt.
std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  // from_chars ignores the locale and also takes a minus sign, a fraction or an exponent: "2.5",
  // "-1" and "1e3" pass, "+1" does not. For "2s" it stops at the "s", so the comparison of `end`
  // refuses it. It reads "inf" and "nan" as well, hence the finite check.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

// Starts from the default settings and overwrites one field per pair, so keys left out keep their
// defaults. The first problem found ends the parse with a failure.
Result<TestAdNetwork::Settings> TestAdNetwork::Settings::Parse(std::string_view text) {
  Settings settings;
  std::set<std::string, std::less<>> seen;
  text = Trim(text);
  if (text.empty()) {
    return Failure("expected key=value pairs separated by commas (fill, load, fail-display, length, watch, seed)");
  }
  while (!text.empty()) {
    // Cuts off one pair per pass. With "fill=0.8,load=2" the first pass takes "fill=0.8" and
    // leaves "load=2"; the second finds no comma, takes the rest and leaves the text empty, which
    // ends the loop.
    const size_t comma = text.find(',');
    const std::string_view pair = Trim(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    // Without this check the loop would simply end after "fill=1," and accept it. An empty pair in
    // the middle, as in "fill=1,,load=2", is caught below for having no "=".
    if (comma != std::string_view::npos && Trim(text).empty()) {
      return Failure("a comma with nothing after it");
    }
    const size_t equals = pair.find('=');
    if (equals == std::string_view::npos) {
      return Failure(fmt::format("\"{}\" is not key=value", pair));
    }
    const std::string key(Trim(pair.substr(0, equals)));
    const std::string_view valueText = Trim(pair.substr(equals + 1));
    if (!seen.insert(key).second) {
      return Failure("\"" + key + "\" is given twice");
    }
    const std::optional<double> value = ParseNumber(valueText);
    if (!value) {
      return Failure("the value of \"" + key + "\" is not a number: \"" + std::string(valueText) + "\"");
    }
    const auto outOfRange = [&](const char* range) {
      return Failure("\"" + key + "\" must be " + range + ", not " + std::string(valueText));
    };
    if (key == "fill") {
      if (!(*value >= 0 && *value <= 1)) return outOfRange("in [0, 1]");
      settings.fillRate = *value;
    } else if (key == "load") {
      if (!(*value >= 0 && *value <= 3600)) return outOfRange("seconds in [0, 3600]");
      settings.loadSeconds = *value;
    } else if (key == "fail-display") {
      if (!(*value >= 0 && *value <= 1)) return outOfRange("in [0, 1]");
      settings.failDisplayRate = *value;
    } else if (key == "length") {
      if (!(*value > 0 && *value <= 3600)) return outOfRange("seconds in (0, 3600]");
      settings.adSeconds = *value;
    } else if (key == "watch") {
      // A negative value is refused here, so leaving the ad for the player to close is chosen by
      // omitting the key.
      if (!(*value >= 0 && *value <= 3600)) return outOfRange("seconds in [0, 3600]");
      settings.watchSeconds = *value;
    } else if (key == "seed") {
      // A double holds every 32-bit integer exactly, so this check lets the cast below keep the
      // value: 4294967295 passes, 1.5 and 4294967296 do not.
      if (!(*value >= 0 && *value <= 4294967295.0 && std::floor(*value) == *value)) {
        return outOfRange("a whole number >= 0");
      }
      settings.seed = static_cast<uint32_t>(*value);
    } else {
      return Failure("unknown key \"" + key + "\" (fill, load, fail-display, length, watch, seed)");
    }
  }
  return settings;
}

// ---- the network ----

TestAdNetwork::TestAdNetwork(Engine& engine, Settings settings)
    : engine_(engine), settings_(settings), random_(settings.seed) {
  // The callback captures `this`, so the system must be removed before the object goes away; the
  // destructor does that.
  system_ = engine_.AddSystem(FrameStage::Input, [this](Engine&) { Tick(); });
}

TestAdNetwork::~TestAdNetwork() {
  engine_.RemoveSystem(system_);
  // The overlay's close button also holds `this`, so the overlay may not outlive the network.
  if (GameObject* overlay = overlay_.Get()) engine_.DestroyImmediate(*overlay);
}

// Reseeding restarts the sequence of draws. A load under way keeps its finish time but is filled
// at the new rate, and an ad on screen counts down to the new length at once.
void TestAdNetwork::SetSettings(const Settings& settings) {
  settings_ = settings;
  random_.seed(settings.seed);
}

double TestAdNetwork::Now() const { return engine_.GetClock().UnscaledTime(); }

// Probabilities of 0 and 1 are answered without using up a random number, so such draws do not
// shift the sequence for the others.
bool TestAdNetwork::Draw(double probability) {
  if (probability >= 1) return true;
  if (probability <= 0) return false;
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < probability;
}

void TestAdNetwork::SetSdkKey(const std::string& key) { hasKey_ = !key.empty(); }

void TestAdNetwork::Initialize() {
  if (initialized_ || initializing_) return;
  if (!hasKey_) Log::Warning("Test ad network: initialised without an SDK key");
  initializing_ = true;  // done on the next frame, as an SDK answers later
}

void TestAdNetwork::LoadRewardedAd(const std::string& adUnitId) {
  Unit& unit = units_[adUnitId];
  // A unit that is loading or holds a ready ad ignores the request: the running load is not
  // restarted and no second event follows.
  if (unit.state != UnitState::Idle) return;
  unit.state = UnitState::Loading;
  unit.loadDoneAt = Now() + settings_.loadSeconds;
}

// Looks the unit up with find, so asking about an unknown id does not create an entry. An ad
// loaded before initialisation has finished counts as not ready until then.
bool TestAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
  const auto it = units_.find(adUnitId);
  return initialized_ && it != units_.end() && it->second.state == UnitState::Ready;
}

void TestAdNetwork::ShowRewardedAd(const std::string& adUnitId) {
  // A request made while another ad shows fails here before the unit is touched, so a ready ad
  // stays ready for a later try.
  if (showing_ || !IsRewardedAdReady(adUnitId)) {
    Log::Info("Test ad network: display failed, no ad ready");
    RewardedAdDisplayFailed.Invoke(adUnitId, kNotReadyError);
    return;
  }
  units_[adUnitId].state = UnitState::Idle;  // a shown ad is used up
  // Draws for success, not failure: a failure rate of 0.25 gives Draw(0.75).
  if (!Draw(1.0 - settings_.failDisplayRate)) {
    Log::Info("Test ad network: display failed");
    RewardedAdDisplayFailed.Invoke(adUnitId, kDisplayFailedError);
    return;
  }
  // Must be set before OpenOverlay, whose closing UpdateOverlay call does nothing without it.
  showing_ = Showing{.adUnitId = adUnitId, .openedAt = Now()};
  Log::Infof("Test ad network: showing a test ad of {:.1f} s", settings_.adSeconds);
  OpenOverlay();
  RewardedAdDisplayed.Invoke(adUnitId);
}

double TestAdNetwork::RemainingSeconds() const {
  if (!showing_) return 0;
  const double left = showing_->openedAt + settings_.adSeconds - Now();
  return left > 0 ? left : 0;
}

void TestAdNetwork::Close() {
  if (!showing_) return;
  // The copy keeps the ad unit id for the events, which go out after showing_ has been cleared.
  const Showing shown = *showing_;
  // The flag keeps a reward once earned even if new settings lengthen the countdown; the direct
  // check covers a close that comes before Tick has set the flag.
  const bool rewarded = shown.countdownOver || RemainingSeconds() <= 0;
  // Cleared before the events, so a handler can show the next ad, and a nested Close returns at
  // once.
  showing_.reset();
  if (GameObject* overlay = overlay_.Get()) engine_.Destroy(*overlay);
  overlay_ = nullptr;
  Log::Info(rewarded ? "Test ad network: ad closed after the countdown (reward)" : "Test ad network: ad closed early");
  if (rewarded) RewardedAdReceivedReward.Invoke(shown.adUnitId, AdReward{.label = "reward", .amount = 1});
  RewardedAdHidden.Invoke(shown.adUnitId);
}

GameObject* TestAdNetwork::Overlay() const { return overlay_.Get(); }

void TestAdNetwork::Tick() {
  if (initializing_) {
    initializing_ = false;
    initialized_ = true;
    Log::Info("Test ad network: initialised");
    // Loads requested by these handlers are already in units_ when the walk below runs; with a
    // load time of 0 they finish in this same Tick.
    Initialized.Invoke();
  }
  const double now = Now();
  // Finished loads; the events go out after the walk, since a handler may start another load.
  std::vector<std::pair<std::string, bool>> finished;
  for (auto& [id, unit] : units_) {
    if (unit.state != UnitState::Loading || now < unit.loadDoneAt) continue;
    // The fill is decided when the load ends, not when it was requested. Loads that end in the
    // same frame draw in the map's id order, which keeps a seeded run repeatable.
    const bool filled = Draw(settings_.fillRate);
    unit.state = filled ? UnitState::Ready : UnitState::Idle;
    finished.emplace_back(id, filled);
  }
  for (const auto& [id, filled] : finished) {
    if (filled) {
      Log::Info("Test ad network: rewarded ad loaded");
      RewardedAdLoaded.Invoke(id);
    } else {
      Log::Info("Test ad network: no fill");
      RewardedAdLoadFailed.Invoke(id, kNoFillError);
    }
  }
  if (showing_) {
    if (!showing_->countdownOver && RemainingSeconds() <= 0) showing_->countdownOver = true;
    UpdateOverlay();
    // The flag above is set first, so with length 5 and watch 5 the ad closes with its reward;
    // with watch 3 it closes with 2 s left and gives none.
    if (showing_ && settings_.watchSeconds >= 0 && now >= showing_->openedAt + settings_.watchSeconds) Close();
  }
}

// ---- the overlay ----

namespace {

RectTransform& Child(Engine& engine, const char* name, Transform& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                     glm::vec2 size, glm::vec2 position = glm::vec2(0.0f)) {
  GameObject& object = engine.CreateObject(name, &parent);
  return RectTransform::Place(object, anchorMin, anchorMax, size, position);
}

Text& Label(RectTransform& rect, std::string text, float size) {
  Text& label = rect.GetGameObject().AddComponent<Text>();
  label.SetText(std::move(text));
  label.SetFontSize(size);
  label.SetColor(Color::White());
  label.SetAlignment(TextAnchor::MiddleCenter);
  // Keeps the label from taking presses meant for the button or backdrop behind it.
  label.SetRaycastTarget(false);
  return label;
}

}  // namespace

void TestAdNetwork::OpenOverlay() {
  GameObject& root = engine_.CreateObject("TestAd");
  // The ad has to survive a scene change, since showing_ would otherwise report an ad whose
  // overlay is gone.
  engine_.DontDestroyOnLoad(root);
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.SetMatchWidthOrHeight(0.5f);
  canvas.SetSortingOrder(kOverlaySortingOrder);
  Transform& top = canvas.GetTransform();

  // The backdrop takes every press, so nothing under the ad can be touched.
  Image& backdrop = Child(engine_, "Backdrop", top, {0, 0}, {1, 1}, {0, 0}).GetGameObject().AddComponent<Image>();
  backdrop.SetColor({0.08f, 0.09f, 0.16f, 1});
  backdrop.SetShape(ImageShape::Rectangle);

  RectTransform& card = Child(engine_, "Card", top, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 700});
  Image& cardImage = card.GetGameObject().AddComponent<Image>();
  cardImage.SetColor({0.25f, 0.35f, 0.75f, 1});
  cardImage.SetShape(ImageShape::RoundedRectangle);
  cardImage.SetCornerRadius(40);
  cardImage.SetRaycastTarget(false);
  Label(Child(engine_, "Title", card, {0, 0.5f}, {1, 1}, {0, 0}), "Test ad", 120);
  countdownText_ = &Label(Child(engine_, "Countdown", card, {0, 0}, {1, 0.5f}, {0, 0}), "", 64);

  RectTransform& close = Child(engine_, "Close", top, {1, 1}, {1, 1}, {380, 130}, {-220, -110});
  Image& closeImage = close.GetGameObject().AddComponent<Image>();
  closeImage.SetColor({1, 1, 1, 0.2f});
  closeImage.SetShape(ImageShape::RoundedRectangle);
  closeImage.SetCornerRadius(30);
  Button& button = close.GetGameObject().AddComponent<Button>();
  button.OnClick().Add([this] { Close(); });
  closeText_ = &Label(Child(engine_, "Label", close, {0, 0}, {1, 1}, {0, 0}), "", 52);

  overlay_ = &root;
  // Both changing labels were created empty; this fills them before the displayed event goes out.
  UpdateOverlay();
}

void TestAdNetwork::UpdateOverlay() {
  if (!showing_) return;
  // Rounded up for display: 4.2 s left reads "Reward in 5 s", and the text never shows 0 s because
  // any positive rest gives at least 1.
  const double left = RemainingSeconds();
  // Texts are set only when they change (a new text is laid out again).
  const auto set = [](Text* text, std::string value) {
    if (text && text->GetText() != value) text->SetText(std::move(value));
  };
  set(countdownText_.Get(),
      left > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s" : "Reward earned");
  set(closeText_.Get(), left > 0 ? "Close early" : "Close");
}

// ---- the demo scene ----

namespace {

// Keeps one test ad on screen: loads, shows when loaded, loads again when it was closed.
class TestAdDemo : public Component {
 protected:
  // Subscribes before calling Initialize, so no event is missed. After that the handlers drive the
  // cycle: initialised loads, loaded shows, hidden or failed to load loads again.
  void Start() override {
    AdMediation& sdk = GetEngine().Service<AdMediationService>().Sdk();
    sdk.RewardedAdLoaded.Add([&sdk](const std::string& unit) { sdk.ShowRewardedAd(unit); });
    sdk.RewardedAdHidden.Add([&sdk](const std::string& unit) { sdk.LoadRewardedAd(unit); });
    sdk.RewardedAdLoadFailed.Add([&sdk](const std::string& unit, int) { sdk.LoadRewardedAd(unit); });
    sdk.Initialized.Add([&sdk] { sdk.LoadRewardedAd(kUnit); });
    sdk.SetSdkKey("demo");
    sdk.Initialize();
  }

 private:
  static constexpr const char* kUnit = "demo";
};

}  // namespace

void RegisterTestAdDemoScene(Engine& engine) {
  engine.RegisterScene("ads-demo", [](Scene& scene) {
    GameObject& camera = scene.CreateObject("Main Camera");
    camera.AddComponent<Camera>();
    scene.CreateObject("TestAdDemo").AddComponent<TestAdDemo>();
  });
}

}  // namespace engine
