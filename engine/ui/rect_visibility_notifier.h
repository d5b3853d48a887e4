// RectVisibilityNotifier: tells its object's components when an interface rectangle comes onto the
// screen or leaves it, the interface's counterpart of a renderer's visibility
// (engine/render/visibility_receiver.h). The receivers are the same: every enabled component of the
// notifier's object that implements VisibilityReceiver gets OnBecameVisible / OnBecameInvisible.
//
// The rectangle watched is `Target` (this object's own RectTransform when none). It counts as visible
// while some of it is on the screen and inside every mask above it (UiSystem::IsVisibleOnScreen), so
// a list element scrolled out of its viewport reads invisible. The test runs once a frame after drawing
// (FrameStage::PostRender, also headless), on the layout that was drawn. A notifier that is disabled or
// deactivated while visible reports invisible in the next pass; its state starts invisible, so the
// first pass after it is enabled on screen reports visible.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class RectVisibilityPass;

class RectVisibilityNotifier : public Component {
 public:
  RectVisibilityNotifier() = default;
  RectVisibilityNotifier(const RectVisibilityNotifier& other) : Component(other), target_(other.target_) {}

  // The rectangle watched; null means this object's own.
  RectTransform* Target() const { return target_.Get(); }
  void SetTarget(RectTransform* target) { target_ = target; }
  // Last state reported (false before the first pass that saw it).
  bool IsVisible() const { return visible_; }

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  friend class RectVisibilityPass;
  Ref<RectTransform> target_;
  RectVisibilityPass* pass_ = nullptr;  // set while registered
  bool visible_ = false;
};

}  // namespace engine
