#include "ui/loader_between.h"

#include "content/config_manager.h"
#include "engine/assets/component_registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"

namespace game {

ENGINE_REGISTER_COMPONENT(LoaderBetween, engine::Field("LoaderBcgrImage", &LoaderBetween::LoaderBcgrImage));

float LoaderBetween::FadeTime() {
  if (TimeToShowHide == -1) TimeToShowHide = ConfigManager::Instance().GetTimeLoaderBetween();
  return TimeToShowHide;
}

engine::Routine LoaderBetween::Show() {
  ++fades_;
  engine::Image* image = LoaderBcgrImage.Get();
  if (image) {
    // A fade-out still running is taken over: its tween stops here and it will not deactivate the loader.
    engine::Tween::KillTweensOf(*image);
    image->SetRaycastTarget(true);
  }
  if (image && image->GetAlpha() == 1) co_return;
  GetGameObject().SetActive(true);
  // From where a broken-off fade-out left the alpha, in the time the rest of the way takes.
  const float seconds = FadeTime() * (image ? 1 - image->GetAlpha() : 1);
  if (image) engine::FadeTo(*image, {.to = 1, .duration = seconds});
  co_await engine::WaitForSeconds{seconds};
}

engine::Routine LoaderBetween::Hide() {
  engine::Ref<LoaderBetween> self(this);
  const uint64_t fade = ++fades_;
  const float seconds = FadeTime();
  engine::Image* image = LoaderBcgrImage.Get();
  if (image && image->GetAlpha() != 0) {
    // What is behind is ready: it takes taps while the loader fades away.
    image->SetRaycastTarget(false);
    engine::FadeTo(*image, {.to = 0, .duration = seconds});
    co_await engine::WaitForSeconds{seconds};
  }
  LoaderBetween* loader = self.Get();
  if (loader && loader->fades_ == fade) loader->GetGameObject().SetActive(false);
}

}  // namespace game
