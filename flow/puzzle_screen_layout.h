// PuzzleScreenLayout: the puzzle screen's layout for the screen's shape (and the player's hand).
//
// The puzzle screen is authored for a portrait phone: a band across the top behind the back button, a
// band across the bottom behind the rotate picture, the hint offer and the hint slider, and the puzzle in
// the middle. On a landscape screen the bottom row would lie over the picture (the puzzle takes three
// quarters of the screen's height), so there the controls stand in a column beside the puzzle, at the
// right edge: the rotate picture and the offer in its middle, the slider under them, and on the result
// the go-on and share buttons lower in it; the bands, which would cut across the picture, go. A portrait screen gets
// the authored layout back. For a left-handed player (fx/handedness.h) every control changes sides, a mirror of the
// layout.
//
// The component sits on the puzzle screen's root beside PuzzleUI and looks at the screen's shape and
// the switch after every frame (LateUpdate), so a turned or resized window follows at once.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

namespace game {

class PuzzleScreenLayout : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> TopBand;       // set in the scene
  engine::Ref<engine::RectTransform> BottomBand;    // set in the scene
  engine::Ref<engine::RectTransform> RotateHint;    // set in the scene
  engine::Ref<engine::RectTransform> HintAdButton;  // set in the scene
  engine::Ref<engine::RectTransform> HintSlider;    // set in the scene
  engine::Ref<engine::RectTransform> BackButton;    // set in the scene
  engine::Ref<engine::RectTransform> GoOnButton;    // set in the scene: the result's go-on button
  engine::Ref<engine::RectTransform> ShareButton;   // set in the scene: the result's share button

  // Canvas units from the screen's side edge to the side column's centre in landscape.
  static constexpr float kSideColumnInset = 300;
  // Canvas units the offer's label leaves at its left for the icon on the side button.
  static constexpr float kOfferIconRoom = 90;

  // Lays the controls out for the present shape and hand (nothing when both are as last laid out).
  void FitToScreenShape();

 protected:
  void LateUpdate() override;

 private:
  struct Placement {
    glm::vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.5f}, position{0.0f}, size{0.0f};
  };
  std::vector<engine::RectTransform*> Targets() const;
  static Placement Take(const engine::RectTransform& rect);
  static void Put(engine::RectTransform& rect, const Placement& place);

  std::vector<Placement> authored_;
  Placement authoredLabel_;  // the offer's label
  bool labelTaken_ = false;
  int placedFor_ = -1;  // -1 not placed yet; else landscape * 2 + leftHanded
};

}  // namespace game
