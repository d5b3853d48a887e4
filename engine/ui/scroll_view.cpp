/*
 * Moves a content rectangle vertically inside a view, from drags, the wheel and its own leftover
 * speed. The pointer handlers write the content's anchored y directly, while LateUpdate measures
 * the speed during a drag and afterwards uses it for gliding or springing back. Both rest on
 * CalculateOffset, which compares the extents from Bounds and gives the correction that brings the
 * content back to its nearest end.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"

namespace engine {

namespace {

// Rubber banding: how far the content follows a pull of `overStretch` past its end.
float RubberDelta(float overStretch, float viewSize) {
  // The result keeps the sign of the pull and stays below viewSize however long the pull is. In a
  // view 100 high, a pull of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
  if (viewSize <= 0) return 0;
  return (1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize *
         (overStretch < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards `target` (the usual game-programming smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when the smoothing time is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // A cheap approximation of e^-x that stays between 0 and 1 for any positive x, so a long frame
  // cannot make the spring blow up.
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the step has gone past the target, or started on it without rising above it. The
  // output then lands on the target and the velocity comes out as 0, so the spring does not swing
  // back.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = dt > 0 ? (output - target) / dt : 0;
  }
  return output;
}

}  // namespace

// ViewRect casts this object's transform to RectTransform without a check, so the object must have
// one before the other methods run.
void ScrollView::Awake() { RectTransform::Ensure(GetGameObject()); }

RectTransform& ScrollView::ViewRect() const {
  if (RectTransform* viewport = viewport_.Get()) return *viewport;
  return static_cast<RectTransform&>(GetTransform());
}

void ScrollView::Bounds(float& contentMin, float& contentMax, float& viewMin, float& viewMax) const {
  const RectTransform& view = ViewRect();
  const UiRect viewRect = view.GetRect();
  viewMin = viewRect.y;
  viewMax = viewRect.y + viewRect.height;
  const RectTransform* content = content_.Get();
  // With no content the extents equal the view's, so callers find nothing hidden and nothing out
  // of bounds.
  if (!content) {
    contentMin = viewMin;
    contentMax = viewMax;
    return;
  }
  glm::vec3 corners[4];
  content->GetWorldCorners(corners);
  contentMin = std::numeric_limits<float>::max();
  contentMax = std::numeric_limits<float>::lowest();
  for (const glm::vec3& corner : corners) {
    const float y = view.InverseTransformPoint(corner).y;
    contentMin = std::min(contentMin, y);
    contentMax = std::max(contentMax, y);
  }
  // Content shorter than the view behaves as if it were as tall, growing downwards from its top.
  const float shortBy = (viewMax - viewMin) - (contentMax - contentMin);
  // For a view of -300..0 and content of -100..0, shortBy is 200 and contentMin becomes -300. Both
  // ends then match the view, so the short list rests at its top.
  if (shortBy > 0) contentMin -= shortBy;
}

float ScrollView::CalculateOffset(float delta) const {
  if (movement_ == MovementType::Unrestricted) return 0;
  float contentMin, contentMax, viewMin, viewMax;
  Bounds(contentMin, contentMax, viewMin, viewMax);
  contentMin += delta;
  contentMax += delta;
  const float maxOffset = viewMax - contentMax;  // > 0: the top came down into the view
  const float minOffset = viewMin - contentMin;  // < 0: the bottom went up into the view
  // The small tolerance keeps rounding noise from counting as overshoot. With a view of 0..300 and
  // content of -200..300, a delta of -50 brings the top down to 250, and the answer is +50.
  if (maxOffset > 0.001f) return maxOffset;
  if (minOffset < -0.001f) return minOffset;
  return 0;
}

float ScrollView::Overshoot() const { return CalculateOffset(0); }

void ScrollView::SetContentY(float y) {
  RectTransform* content = content_.Get();
  if (!content) return;
  const glm::vec2 position = content->AnchoredPosition();
  if (position.y != y) content->SetAnchoredPosition({position.x, y});
}

float ScrollView::VerticalNormalizedPosition() const {
  float contentMin, contentMax, viewMin, viewMax;
  Bounds(contentMin, contentMax, viewMin, viewMax);
  const float hidden = (contentMax - contentMin) - (viewMax - viewMin);
  // Content that fits counts as being at the top, which also avoids dividing by zero below.
  if (hidden <= 0) return 1.0f;
  return std::clamp((viewMin - contentMin) / hidden, 0.0f, 1.0f);
}

void ScrollView::SetVerticalNormalizedPosition(float value) {
  RectTransform* content = content_.Get();
  if (!content) return;
  float contentMin, contentMax, viewMin, viewMax;
  Bounds(contentMin, contentMax, viewMin, viewMax);
  const float hidden = (contentMax - contentMin) - (viewMax - viewMin);
  if (hidden <= 0) return;
  // The inverse of VerticalNormalizedPosition. With a view of 0..300 and content of -500..300, 500
  // units are hidden; a value of 0.5 wants the bottom at -250, so the content moves up by 250.
  const float wantedMin = viewMin - std::clamp(value, 0.0f, 1.0f) * hidden;
  SetContentY(content->AnchoredPosition().y + (wantedMin - contentMin));
  velocity_ = 0;
}

void ScrollView::OnInitializePotentialDrag(PointerEventData&) { velocity_ = 0; }

void ScrollView::OnBeginDrag(PointerEventData& event) {
  RectTransform* content = content_.Get();
  if (!content || !IsActiveAndEnabled()) return;
  dragging_ = true;
  // From where the finger went down, so the content stays under it (the drag threshold is not lost).
  pointerStartY_ = ViewRect().InverseTransformPoint({event.pressPosition, 0.0f}).y;
  // OnDrag works from these two starting values rather than adding up steps, so the rubber banding
  // of one event does not build up in the next.
  contentStartY_ = content->AnchoredPosition().y;
}

void ScrollView::OnDrag(PointerEventData& event) {
  RectTransform* content = content_.Get();
  if (!dragging_ || !content) return;
  const float pointerY = ViewRect().InverseTransformPoint({event.position, 0.0f}).y;
  float y = contentStartY_ + (pointerY - pointerStartY_);
  const float offset = CalculateOffset(y - content->AnchoredPosition().y);
  // This puts the content exactly on its end, and an elastic view then gives part of the pull
  // back. In a view 300 high, pulling the top 100 too far down leaves it about 46.5 below its end.
  y += offset;
  if (movement_ == MovementType::Elastic && offset != 0) {
    float contentMin, contentMax, viewMin, viewMax;
    Bounds(contentMin, contentMax, viewMin, viewMax);
    y -= RubberDelta(offset, viewMax - viewMin);
  }
  SetContentY(y);
}

void ScrollView::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollView::OnScroll(PointerEventData& event) {
  RectTransform* content = content_.Get();
  if (!content) return;
  velocity_ = 0;
  // Wheel up (y > 0) shows what is above: the content moves down.
  float y = content->AnchoredPosition().y - event.scrollDelta.y * wheelStep_;
  if (movement_ != MovementType::Unrestricted) y += CalculateOffset(y - content->AnchoredPosition().y);
  SetContentY(y);
}

void ScrollView::LateUpdate() {
  RectTransform* content = content_.Get();
  if (!content) return;
  const auto dt = static_cast<float>(GetEngine().GetClock().UnscaledDeltaTime());
  // Without elapsed time there is no motion to apply, and the speed measurement below would divide
  // by zero.
  if (dt <= 0) return;
  const float y = content->AnchoredPosition().y;
  const float offset = CalculateOffset(0);
  if (!dragging_ && (offset != 0 || velocity_ != 0)) {
    float next = y;
    if (movement_ == MovementType::Elastic && offset != 0) {
      float speed = velocity_;
      next = SmoothDamp(y, y + offset, speed, elasticity_, dt);
      if (std::abs(speed) < 1.0f) speed = 0;
      // The spring only approaches its end; settle exactly once it is within half a unit and slow.
      if (speed == 0 && std::abs(y + offset - next) < 0.5f) next = y + offset;
      velocity_ = speed;
    } else if (inertia_) {
      // Raising the rate to the power of dt makes the slowing independent of frame rate: at 0.135,
      // two half-second frames keep about 0.367 each, together 0.135.
      velocity_ *= std::pow(decelerationRate_, dt);
      if (std::abs(velocity_) < 1.0f) velocity_ = 0;
      next += velocity_ * dt;
    } else {
      velocity_ = 0;
    }
    // Trims a step that would carry a clamped view past its end.
    if (movement_ == MovementType::Clamped) next += CalculateOffset(next - y);
    SetContentY(next);
  }
  if (dragging_ && inertia_) {
    const float newVelocity = (content->AnchoredPosition().y - previousY_) / dt;
    // Blends the measured speed in gradually, so one uneven frame does not decide the release
    // speed. A 0.02 s frame has a weight of 0.2, while frames of 0.1 s or longer replace the old
    // value outright.
    velocity_ += (newVelocity - velocity_) * std::min(1.0f, dt * 10.0f);
  }
  // Recorded outside drags too, so the first frame of a drag measures only its own movement.
  previousY_ = content->AnchoredPosition().y;
}

}  // namespace engine
