// ScrollView: a vertical scrolling list. The content rectangle (usually a vertical layout group with a
// size fitter) moves up and down inside the viewport (usually a RectMask), following drags and the
// mouse wheel.
//
//   - Dragging moves the content with the pointer. Past either end an Elastic view lets the content go
//     only part of the way (the further, the harder: rubber banding) and springs back when released,
//     critically damped over about `elasticity` seconds; a Clamped view stops at the ends.
//   - With inertia, the content keeps the speed it had when released and slows by `decelerationRate`
//     per second (0.135: it keeps 13.5 % of its speed after one second) until below 1 unit per second,
//     when it stops; a press on the list stops it at once.
//   - The wheel moves the content by `wheelStep` canvas units per notch (clamped at the ends).
// Content shorter than the viewport rests with its top at the viewport's top. Times are real (unscaled)
// seconds, so the list moves while the game is paused. Units are the canvas', like anchored positions.
//
// `VerticalNormalizedPosition()` is 1 at the top and 0 at the bottom.
#pragma once

#include "engine/core/ref.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class ScrollView : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  RectTransform* Content() const { return content_.Get(); }
  void SetContent(RectTransform* content) { content_ = content; }
  // The visible area; null means this object's own rectangle.
  RectTransform* Viewport() const { return viewport_.Get(); }
  void SetViewport(RectTransform* viewport) { viewport_ = viewport; }

  MovementType Movement() const { return movement_; }
  void SetMovement(MovementType type) { movement_ = type; }
  float Elasticity() const { return elasticity_; }
  void SetElasticity(float seconds) { elasticity_ = seconds; }
  bool Inertia() const { return inertia_; }
  void SetInertia(bool value) { inertia_ = value; }
  float DecelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float rate) { decelerationRate_ = rate; }
  float WheelStep() const { return wheelStep_; }
  void SetWheelStep(float units) { wheelStep_ = units; }

  // Canvas units per second, + moves the content up.
  float Velocity() const { return velocity_; }
  void SetVelocity(float velocity) { velocity_ = velocity; }
  bool IsDragging() const { return dragging_; }
  // How far the content is past its ends (0 when in bounds), canvas units.
  float Overshoot() const;
  float VerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);
  // Stops any motion.
  void StopMovement() { velocity_ = 0; }

  void OnInitializePotentialDrag(PointerEventData& event) override;
  void OnBeginDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;
  void OnScroll(PointerEventData& event) override;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  RectTransform& ViewRect() const;
  // Content and view extents along y in the viewport's space.
  void Bounds(float& contentMin, float& contentMax, float& viewMin, float& viewMax) const;
  // What to add to the content's y (after moving it by `delta`) to bring it back in bounds.
  float CalculateOffset(float delta) const;
  void SetContentY(float y);

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  MovementType movement_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  float wheelStep_ = 60.0f;
  float velocity_ = 0;
  bool dragging_ = false;
  float pointerStartY_ = 0;
  float contentStartY_ = 0;
  float previousY_ = 0;
};

}  // namespace engine
