// PackViewVisibilityChecker: the probe inside a pack view that tells the view when it comes onto the
// screen and when it leaves it.
//
// The probe sits two levels below the pack view's root, on an object that also carries an
// engine::RectVisibilityNotifier (engine/ui/rect_visibility_notifier.h): the interface's report of a
// rectangle entering or leaving the screen and the scrolling list's viewport. `Init` waits one frame
// (the gallery is laid out by then), points the notifier at the pack view's rectangle, so the whole
// view counts and not the probe's own small rectangle, and then hands the current state to the
// callback. From then on every report reaches the callback; reports before `Init` completes only
// update `IsVisible`.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/render/visibility_receiver.h"

namespace game {

class PackViewVisibilityChecker : public engine::Component, public engine::VisibilityReceiver {
 public:
  std::function<void(bool)> onBecameVisibleCallback;
  bool IsVisible = false;  // last state reported

  bool IsInitialised() const { return isInitialised_; }
  // Routine: see the header comment.
  engine::Routine Init(std::function<void(bool)> onBecameVisible);

  void OnBecameVisible() override;
  void OnBecameInvisible() override;

 private:
  void Report(bool visible);
  bool isInitialised_ = false;
};

}  // namespace game
