/*
 * Fades a full-screen image in and out as routines that callers await, so that they can swap
 * content while it covers the screen. Both share a fade time that is read once from the config.
 */
#include "flow/loader_between.h"

#include "content/config_manager.h"
#include "engine/assets/component_registry.h"
#include "engine/ui/ui_tweens.h"

namespace game {

ENGINE_REGISTER_COMPONENT(LoaderBetween, engine::Field("LoaderBcgrImage", &LoaderBetween::LoaderBcgrImage));

float LoaderBetween::FadeTime() {
  // -1 means not read yet; later calls reuse the stored value.
  if (timeToShowHide == -1) timeToShowHide = ConfigManager::Instance().GetTimeLoaderBetween();
  return timeToShowHide;
}

engine::Routine LoaderBetween::Show() {
  const float seconds = FadeTime();
  engine::Image* image = LoaderBcgrImage.Get();
  if (image && image->GetAlpha() == 1) co_return;
  GetGameObject().SetActive(true);
  if (image) engine::FadeTo(*image, {.to = 1, .duration = seconds});
  co_await engine::WaitForSeconds{seconds};
}

engine::Routine LoaderBetween::Hide() {
  // The loader may be destroyed during the wait, so it is looked up again before use.
  engine::Ref<LoaderBetween> self(this);
  const float seconds = FadeTime();
  engine::Image* image = LoaderBcgrImage.Get();
  if (image && image->GetAlpha() != 0) {
    engine::FadeTo(*image, {.to = 0, .duration = seconds});
    co_await engine::WaitForSeconds{seconds};
  }
  if (LoaderBetween* loader = self.Get()) loader->GetGameObject().SetActive(false);
}

}  // namespace game
