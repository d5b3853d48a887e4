/*
 * Teaches the player, once per stored preferences, that a picture can be rolled, using a circling
 * hand and a line of text. ShowIfNeeded decides, builds the objects under the given parent and
 * records the starting roll; from then on Update places them and watches for a reason to stop. The
 * guide ends through Dismiss when the puzzle is gone or solved, the game leaves the puzzle state,
 * the player taps, or the picture has rolled far enough.
 */
#include "flow/roll_guide.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "content/assets_manager.h"
#include "content/locale_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/platform/preferences.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "flow/tutorial_start_screen.h"
#include "fx/handedness.h"
#include "fx/reduced_motion.h"
#include "puzzle/prismora.h"
#include "ui/game_model.h"

namespace game {

namespace {

constexpr const char* kGuideHandSprite = "ui_hand";
// Where the hand rests with reduced motion, in radii from the picture's centre: beside it, below the middle.
constexpr glm::vec2 kGuideRestingHand{0.7f, -0.7f};
// The text's place on a portrait screen: this far below the middle (canvas units), kept inside the screen.
constexpr float kGuideTextY = -540;
constexpr engine::Color kGuideInk{0.13f, 0.15f, 0.25f, 1};

}  // namespace

// Solutions repeat every 360 / solutionCount degrees, so what counts is the distance to the
// nearest one on either side. With four solutions the step is 90: a start at 100 leaves 10, and
// min(10, 80) = 10; a start at -20 is lifted to 70, and min(70, 20) = 20. A roll is needed once
// that distance reaches precisionZ.
bool RollGuide::NeedsRoll(uint8_t difficulty, int solutionCount, float precisionZ, float startRoll) {
  if (difficulty == 0 || solutionCount <= 0) return false;
  const float step = 360.0f / static_cast<float>(solutionCount);
  float r = std::fmod(startRoll, step);
  if (r < 0) r += step;
  return std::min(r, step - r) >= precisionZ;
}

bool RollGuide::NeedsRoll(const Prismora& puzzle) {
  if (puzzle.IsTutor || puzzle.IsSelfSolvable || !puzzle.DifficultyConfig || !puzzle.InitialPosition) return false;
  // Without a precision the tolerance is 0, so whatever the starting roll, it counts as needing
  // one once difficulty and solution count pass.
  const float precisionZ =
      puzzle.DifficultyConfig->solutionPrecision ? puzzle.DifficultyConfig->solutionPrecision->z : 0;
  return NeedsRoll(puzzle.Difficulty, puzzle.DifficultyConfig->solutionCount, precisionZ, puzzle.InitialPosition->z);
}

RollGuide* RollGuide::ShowIfNeeded(engine::Engine& engine, Prismora& puzzle, engine::Transform& parent) {
  engine::Preferences& store = engine.Service<engine::Preferences>();
  if (store.GetInt(ROLL_GUIDE_SEEN, 0) != 0 || !NeedsRoll(puzzle)) return nullptr;
  // Stored before anything is built, so the guide counts as seen however it ends.
  store.SetInt(ROLL_GUIDE_SEEN, 1);

  engine::GameObject& root = engine.CreateObject("RollGuide", &parent);
  engine::RectTransform::Place(root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  RollGuide& guide = root.AddComponent<RollGuide>();
  guide.Puzzle = &puzzle;

  engine::RectTransform& label =
      engine::RectTransform::Place(engine.CreateObject("RollGuideText", &root.GetTransform()), {0.5f, 0.5f},
                                   {0.5f, 0.5f}, kTextSize, {0, kGuideTextY});
  guide.TextBox = &label;
  engine::Text& text = label.GetGameObject().AddComponent<engine::Text>();
  // The puzzle screen's own typeface, so both languages draw as the rest of the screen does.
  for (engine::Text* other : parent.GetGameObject().GetComponentsInChildren<engine::Text>(true)) {
    // The new text is itself under parent, so it must be left out of the search.
    if (other != &text && other->GetFont()) {
      text.SetFont(other->GetFont());
      break;
    }
  }
  text.SetFontSize(50);
  text.SetColor(kGuideInk);
  text.SetAlignment(engine::TextAnchor::MiddleCenter);
  text.SetWrap(true);
  // Neither this text nor the hand takes pointer hits, which could otherwise block controls
  // beneath them.
  text.SetRaycastTarget(false);
  text.SetText(LocaleManager::Exist() ? LocaleManager::Instance().Get(kTextSid) : std::string());
  engine::Outline& halo = label.GetGameObject().AddComponent<engine::Outline>();
  halo.SetEffectColor({1, 1, 1, 0.9f});
  halo.SetEffectDistance({3, -3});
  guide.Label = &text;

  engine::RectTransform& hand = engine::RectTransform::Place(engine.CreateObject("RollGuideHand", &root.GetTransform()),
                                                             {0.5f, 0.5f}, {0.5f, 0.5f}, kHandSize, {0, 0});
  engine::Image& image = hand.GetGameObject().AddComponent<engine::Image>();
  if (AssetsManager::Exist()) image.SetSprite(AssetsManager::Instance().GetSpriteByName(kGuideHandSprite));
  image.SetRaycastTarget(false);
  guide.Hand = &hand;
  guide.HandImage = &image;
  // Must come before the Update below, which measures the player's roll from it.
  guide.startRoll_ = ScreenRoll(puzzle.GetTransform().Rotation());
  guide.Update();  // in place from the first drawn frame
  engine::Log::Info("Roll guide: shown");
  return &guide;
}

// With y up, a falling angle runs clockwise: from -45 degrees, a quarter of the loop leads to
// -135, below the left side. The resting spot (0.7, -0.7) lies at that same starting angle.
glm::vec2 RollGuide::HandPosition(float seconds, bool reducedMotion, float radius) {
  if (reducedMotion) return kGuideRestingHand * radius;
  // Clockwise from below the right side, the way the resting hand points.
  const float angle =
      -glm::quarter_pi<float>() - glm::two_pi<float>() * std::fmod(seconds, kLoopSeconds) / kLoopSeconds;
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

float RollGuide::CircleRadius(glm::vec2 screen) {
  return std::min(kCircleRadius, std::min(screen.x, screen.y) * kCircleShare);
}

void RollGuide::Place(glm::vec2 screen) {
  engine::RectTransform* box = TextBox.Get();
  if (!box) return;
  if (screen.x > screen.y) {
    // Beside the puzzle, as the tutorial's hints stand, on the side away from the screen's controls.
    box->SetSizeDelta(TutorialStartScreen::kGuidedHintColumn);
    const float x =
        screen.x * 0.5f - TutorialStartScreen::kGuidedHintInset - TutorialStartScreen::kGuidedHintColumn.x * 0.5f;
    box->SetAnchoredPosition({Handedness::IsLeftHanded ? x : -x, 0});
  } else {
    box->SetSizeDelta(kTextSize);
    // The box's centre may go no lower than half its height above the screen's bottom edge. On a
    // screen 1920 high that limit is kTextSize.y / 2 - 960, so -540 holds for a box up to 840
    // high.
    box->SetAnchoredPosition({0, std::max(kGuideTextY, kTextSize.y * 0.5f - screen.y * 0.5f)});
  }
}

float RollGuide::HandAlpha(float seconds, bool reducedMotion) {
  if (!reducedMotion) return 1;
  // Fades in over the first half of each loop and out over the second.
  const float phase = std::fmod(seconds, kLoopSeconds) / kLoopSeconds;
  // Alpha is 0 at the loop's ends, 0.5 at a quarter and 1 in the middle, so the loop restarts
  // without a jump.
  return 0.5f - 0.5f * std::cos(glm::two_pi<float>() * phase);
}

// Follows where the picture's up axis points on screen, giving -180 to 180 degrees with
// counterclockwise positive: an up axis turned to (-1, 0) gives atan2(1, 0) = 90.
float RollGuide::ScreenRoll(const glm::quat& rotation) {
  const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
  return glm::degrees(std::atan2(-up.x, up.y));
}

void RollGuide::Update() {
  if (dismissed_) return;
  Prismora* puzzle = Puzzle.Get();
  if (!puzzle || puzzle->IsSolved || GameModel().CurrentState() != GameState::PUZZLE) {
    Dismiss();
    return;
  }
  seconds_ += static_cast<float>(GetEngine().GetClock().DeltaTime());
  const bool reduced = ReducedMotion::IsOn;
  const auto* area = engine::RectTransform::From(&GetTransform());
  const glm::vec2 screen = area ? area->GetRect().Size() : glm::vec2(1080, 1920);
  Place(screen);
  if (engine::RectTransform* hand = Hand.Get()) {
    hand->SetAnchoredPosition(HandPosition(seconds_, reduced, CircleRadius(screen)));
  }
  if (engine::Image* image = HandImage.Get()) image->SetAlpha(HandAlpha(seconds_, reduced));

  // A tap skips the guide; a drag does not, unless it rolls the picture.
  const engine::Input& input = GetEngine().GetInput();
  for (const engine::PointerEvent& event : input.PointerEvents()) {
    if (event.type == engine::PointerEvent::Down) {
      pressed_ = true;
      pressAt_ = event.position;
    } else if (event.type == engine::PointerEvent::Move && pressed_ &&
               glm::length(event.position - pressAt_) >= kTapPixels) {
      // A press that strayed this far stops being a tap, even if it comes back to where it began.
      pressed_ = false;
    } else if (event.type == engine::PointerEvent::Up && pressed_) {
      pressed_ = false;
      if (glm::length(event.position - pressAt_) < kTapPixels) {
        engine::Log::Info("Roll guide: skipped");
        Dismiss();
        return;
      }
    }
  }
  float rolled = std::fabs(ScreenRoll(puzzle->GetTransform().Rotation()) - startRoll_);
  // Angles wrap at 180: from 170 to -170 the plain difference is 340, while the real turn is 20.
  rolled = std::min(rolled, 360.0f - rolled);
  if (rolled >= kDismissRollDegrees) {
    engine::Log::Info("Roll guide: the player rolled");
    Dismiss();
  }
}

void RollGuide::Dismiss() {
  // Update checks the same flag, so nothing more happens if either is called again before the
  // object is gone.
  if (dismissed_) return;
  dismissed_ = true;
  engine::Destroy(GetGameObject());
}

}  // namespace game
