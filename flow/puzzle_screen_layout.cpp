/*
 * Rearranges the puzzle screen's controls when the screen turns between portrait and landscape or
 * the player's hand changes. LateUpdate calls FitToScreenShape, which remembers the scene's own
 * placements on its first pass and returns early while nothing has changed. A new layout starts
 * from those remembered placements, gets the landscape changes, then the mirroring, and is written
 * to the controls last. It never builds on an earlier layout, so turning back and forth does not
 * drift.
 */
#include "flow/puzzle_screen_layout.h"

#include "engine/assets/component_registry.h"
#include "fx/handedness.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PuzzleScreenLayout, engine::Field("TopBand", &PuzzleScreenLayout::TopBand),
                          engine::Field("BottomBand", &PuzzleScreenLayout::BottomBand),
                          engine::Field("RotateHint", &PuzzleScreenLayout::RotateHint),
                          engine::Field("HintAdButton", &PuzzleScreenLayout::HintAdButton),
                          engine::Field("HintSlider", &PuzzleScreenLayout::HintSlider),
                          engine::Field("BackButton", &PuzzleScreenLayout::BackButton),
                          engine::Field("GoOnButton", &PuzzleScreenLayout::GoOnButton),
                          engine::Field("ShareButton", &PuzzleScreenLayout::ShareButton));

namespace {

// Indexes Targets(), authored_ and places alike, so this order must match the list in Targets();
// TARGETS is their count.
enum Target : size_t {
  TOP_BAND,
  BOTTOM_BAND,
  ROTATE_HINT,
  HINT_AD_BUTTON,
  HINT_SLIDER,
  BACK_BUTTON,
  GO_ON_BUTTON,
  SHARE_BUTTON,
  TARGETS
};

}  // namespace

std::vector<engine::RectTransform*> PuzzleScreenLayout::Targets() const {
  return {TopBand.Get(),    BottomBand.Get(), RotateHint.Get(), HintAdButton.Get(),
          HintSlider.Get(), BackButton.Get(), GoOnButton.Get(), ShareButton.Get()};
}

PuzzleScreenLayout::Placement PuzzleScreenLayout::Take(const engine::RectTransform& rect) {
  return {rect.AnchorMin(), rect.AnchorMax(), rect.Pivot(), rect.AnchoredPosition(), rect.SizeDelta()};
}

void PuzzleScreenLayout::Put(engine::RectTransform& rect, const Placement& place) {
  rect.SetAnchors(place.anchorMin, place.anchorMax);
  rect.SetPivot(place.pivot);
  rect.SetSizeDelta(place.size);
  rect.SetAnchoredPosition(place.position);
}

void PuzzleScreenLayout::LateUpdate() { FitToScreenShape(); }

void PuzzleScreenLayout::FitToScreenShape() {
  auto* root = engine::RectTransform::From(&GetTransform());
  const std::vector<engine::RectTransform*> targets = Targets();
  if (!root) return;
  if (authored_.empty()) {
    // A missing control still takes an entry, else the later ones would shift to wrong indexes.
    for (engine::RectTransform* target : targets) authored_.push_back(target ? Take(*target) : Placement{});
  }
  const glm::vec2 screen = root->GetRect().Size();
  const bool landscape = screen.x > screen.y;
  const bool leftHanded = Handedness::IsLeftHanded;
  // Portrait gives 0 or 1 and landscape 2 or 3, by hand, so the starting -1 matches none and the
  // first pass lays everything out.
  const int placeFor = (landscape ? 2 : 0) + (leftHanded ? 1 : 0);
  if (placeFor == placedFor_) return;
  placedFor_ = placeFor;

  std::vector<Placement> places = authored_;
  if (landscape) {
    // The side column at the right edge, centred on the screen's height.
    const glm::vec2 side{1.0f, 0.5f};
    // Six tenths of the offer's authored width, shared by the offer, the slider and the go-on
    // button.
    const float width = authored_[HINT_AD_BUTTON].size.x * 0.6f;
    places[ROTATE_HINT] = {side, side, {0.5f, 0.5f}, {-kSideColumnInset, 120}, authored_[ROTATE_HINT].size};
    places[HINT_AD_BUTTON] = {
        side, side, {0.5f, 0.5f}, {-kSideColumnInset, 0}, {width, authored_[HINT_AD_BUTTON].size.y}};
    places[HINT_SLIDER] = {side, side, {0.5f, 0.5f}, {-kSideColumnInset, -130}, {width, authored_[HINT_SLIDER].size.y}};
    // The result's buttons lower in the column, clear of where the offer stood.
    places[GO_ON_BUTTON] = {
        side, side, {0.5f, 0.5f}, {-kSideColumnInset, -200}, {width, authored_[GO_ON_BUTTON].size.y}};
    places[SHARE_BUTTON] = {side, side, {0.5f, 0.5f}, {-kSideColumnInset, -380}, authored_[SHARE_BUTTON].size};
    // The picture fills the middle from top to bottom: no band across it.
    places[TOP_BAND].size.y = 0;
    places[BOTTOM_BAND].size.y = 0;
  }
  if (leftHanded) {
    for (Placement& place : places) {
      // Kept because the next line overwrites it: a span of 0 to 0.25 must become 0.75 to 1. The
      // side column's anchor goes from 1 to 0 and its offset from -300 to 300.
      const glm::vec2 anchorMin = place.anchorMin;
      place.anchorMin.x = 1.0f - place.anchorMax.x;
      place.anchorMax.x = 1.0f - anchorMin.x;
      place.pivot.x = 1.0f - place.pivot.x;
      place.position.x = -place.position.x;
    }
  }
  for (size_t i = 0; i < TARGETS; ++i) {
    if (targets[i]) Put(*targets[i], places[i]);
  }
  // The offer's label keeps clear of its icon on the narrower side button: it takes the part right of
  // the icon there, and the whole button (as authored) otherwise.
  if (engine::RectTransform* offer = targets[HINT_AD_BUTTON]) {
    if (auto* label = engine::RectTransform::From(offer->Find("Label"))) {
      // Taken once, before the first Put below, since afterwards the label may already be the
      // narrowed one. Starting from this copy keeps the 90 units from coming off again at each
      // turn.
      if (!labelTaken_) {
        authoredLabel_ = Take(*label);
        labelTaken_ = true;
      }
      Placement place = authoredLabel_;
      if (landscape) {
        place.size.x -= kOfferIconRoom;
        place.position.x += (leftHanded ? -kOfferIconRoom : kOfferIconRoom) / 2;
      }
      Put(*label, place);
    }
  }
}

}  // namespace game
