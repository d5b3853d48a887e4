// RollGuide: the one-time lesson in rolling the picture, for the first puzzle that needs it.
//
// The tutorial teaches turning about the two screen axes; medium and hard also ask for the picture's
// roll, which a drag cannot turn directly: dragging in a circle around the picture rolls it. The first
// time the puzzle screen shows a medium or hard puzzle whose start roll lies outside the roll tolerance
// of every solution angle (`NeedsRoll`), the guide shows over the real puzzle: the tutorial's hand
// ("ui_hand") circling the picture and one line of text, "SID_ROLL_GUIDE". With reduced motion the hand
// stays beside the picture and fades in and out instead of sweeping.
//
// Nothing in it takes the pointer, so the puzzle stays playable underneath. A tap anywhere (press and
// release without moving far) skips it, and so does the player's first roll (the picture's roll moved
// kDismissRollDegrees from where the guide found it); it also goes when the puzzle is solved or the player leaves it.
// It is stored as seen ("ROLL_GUIDE_SEEN" = 1) when it shows, so it never shows again.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
class Engine;
class Image;
class Transform;
}  // namespace engine

namespace game {

class Prismora;

class RollGuide : public engine::Component {
 public:
  static constexpr const char* ROLL_GUIDE_SEEN = "ROLL_GUIDE_SEEN";
  static constexpr const char* kTextSid = "SID_ROLL_GUIDE";
  static constexpr float kLoopSeconds = 2.4f;       // one circle of the hand, or one fade in and out
  static constexpr float kCircleRadius = 330;       // canvas units around the picture's centre, at most
  static constexpr float kCircleShare = 0.3f;       // of the screen's shorter side, at most
  static constexpr float kDismissRollDegrees = 20;  // the player's roll that ends the guide
  static constexpr float kTapPixels = 24;           // a press that moves less than this is a tap
  static constexpr glm::vec2 kHandSize{170, 170};
  static constexpr glm::vec2 kTextSize{940, 200};

  engine::Ref<Prismora> Puzzle;
  engine::Ref<engine::RectTransform> Hand;
  engine::Ref<engine::Image> HandImage;
  engine::Ref<engine::Text> Label;
  engine::Ref<engine::RectTransform> TextBox;

  // True when a puzzle of `difficulty` (0 easy, 1 medium, 2 hard) with `solutionCount` roll angles and a
  // roll tolerance of `precisionZ` degrees starts `startRoll` degrees rolled beyond that tolerance from
  // every solution angle. Easy never needs it; N = 0 (any roll solves) never does.
  static bool NeedsRoll(uint8_t difficulty, int solutionCount, float precisionZ, float startRoll);
  // The same for a puzzle on screen: never for the tutorial's or a self-solving puzzle.
  static bool NeedsRoll(const Prismora& puzzle);

  // The guide over `puzzle` under `parent` (the puzzle screen) when the puzzle needs a roll and the
  // guide has not been seen; stores it as seen. Null when it does not show.
  static RollGuide* ShowIfNeeded(engine::Engine& engine, Prismora& puzzle, engine::Transform& parent);

  // The hand's place (from the picture's centre) and opacity `seconds` into the guide: on the circle of
  // `radius`, or fading in place beside the picture.
  static glm::vec2 HandPosition(float seconds, bool reducedMotion, float radius);
  // The circle's radius for a screen of `screen` canvas units.
  static float CircleRadius(glm::vec2 screen);
  static float HandAlpha(float seconds, bool reducedMotion);

  // Ends the guide (removes its object).
  void Dismiss();

 protected:
  void Update() override;

 private:
  // The text under the picture on a portrait screen, in a column beside it on a landscape one.
  void Place(glm::vec2 screen);
  // The picture's roll seen by the camera: the angle of its up direction on the screen, degrees.
  static float ScreenRoll(const glm::quat& rotation);

  float seconds_ = 0;
  float startRoll_ = 0;
  bool pressed_ = false;
  glm::vec2 pressAt_{0.0f};
  bool dismissed_ = false;
};

}  // namespace game
