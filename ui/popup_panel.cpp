/*
 * Animates a pop-up in and out around one shared flag, IsClosing. Show fits the box to the screen
 * before it starts the tweens; Close sets the flag, so a later Show or Close does nothing, and
 * leaves the report to the tween that ends the fade.
 */
#include "ui/popup_panel.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "fx/reduced_motion.h"

namespace game {

namespace {

// Registered as abstract: a concrete panel such as RateUsPanel names PopUpPanel as its base when
// it registers itself.
[[maybe_unused]] const bool kRegistered = [] {
  engine::ComponentRegistry::Global().RegisterAbstract<PopUpPanel>({
      engine::Field("InnerPanel", &PopUpPanel::InnerPanel),
      engine::Field("BcgrImage", &PopUpPanel::BcgrImage),
  });
  return true;
}();

}  // namespace

void PopUpPanel::FitToScreen() {
  auto* root = engine::RectTransform::From(&GetTransform());
  engine::RectTransform* inner = InnerPanel.Get();
  if (!root || !inner) return;
  const glm::vec2 space = root->GetRect().Size() * kScreenFill;
  const glm::vec2 size = inner->GetRect().Size();
  if (size.x <= 0 || size.y <= 0) return;
  // The tighter axis decides, and 1 caps it. In a 1000 x 500 panel the space is 960 x 480, so a
  // 600 x 800 box gets min(1, 1.6, 0.6) = 0.6.
  const float fit = std::min({1.0f, space.x / size.x, space.y / size.y});
  inner->SetLocalScale({fit, fit, 1});
}

void PopUpPanel::Show() {
  // A panel that closed itself in its Init (bad template, nothing to report to) only fades away.
  if (IsClosing) return;
  FitToScreen();
  if (engine::Image* background = BcgrImage.Get()) {
    // Read before the alpha is zeroed, because this value is the fade's target.
    const float alpha = background->GetAlpha();
    background->SetAlpha(0);
    engine::FadeTo(*background, {.to = alpha, .duration = kShowFadeSeconds});
  }
  if (!ReducedMotion::IsOn)
    engine::Tween::PunchScale(
        engine::Ref<engine::Transform>(InnerPanel),
        {.punch = {0.2f, 0.2f, 0.0f}, .duration = kShowPunchSeconds, .vibrato = 3, .elasticity = 1});
}

void PopUpPanel::Close() {
  if (IsClosing) return;
  IsClosing = true;
  engine::RectTransform* inner = InnerPanel.Get();
  // A punch still running would write the same scale as the shrink below.
  if (inner) engine::Tween::KillTweensOf(*inner);
  // The report runs only when the fade ends, so it looks the panel up again through a Ref instead
  // of relying on `this`.
  engine::Ref<PopUpPanel> self(this);
  auto report = [self] {
    if (PopUpPanel* panel = self.Get(); panel && panel->OnCloseCallback) panel->OnCloseCallback(*panel);
  };
  if (engine::Image* background = BcgrImage.Get()) {
    engine::FadeTo(*background, {.to = 0, .duration = kCloseFadeSeconds, .onComplete = report});
  } else {
    // Without a dimmer there is no fade to wait for: report after the same time.
    engine::Tween::Float([] { return 0.0f; }, [](float) {},
                         {.to = 1, .duration = kCloseFadeSeconds, .onComplete = report, .target = this});
  }
  if (inner) {
    engine::Tween::Scale(*inner, {.to = {0, 0, 1}, .duration = kCloseScaleSeconds, .ease = engine::Ease::InBack});
  }
}

}  // namespace game
