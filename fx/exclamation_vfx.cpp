#include "fx/exclamation_vfx.h"

#include "core/interface_registry.h"
#include "engine/animation/animator.h"
#include "engine/assets/component_registry.h"
#include "engine/math/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "fx/localized_texts.h"
#include "fx/reduced_motion.h"
#include "fx/sound_player.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ExclamationVFX, engine::Field("Label", &ExclamationVFX::Label),
                          engine::Field("TextVariants", &ExclamationVFX::TextVariants));

// "A,,B" gives "A", an empty part and "B"; spaces around a comma are kept.
std::vector<std::string> ExclamationVFX::SplitVariants(std::string_view text) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t comma = text.find(',', start);
    parts.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return parts;
    start = comma + 1;
  }
}

void ExclamationVFX::OnEnable() {
  ShowMotion();
  const ILocalizedTexts* texts = Find<ILocalizedTexts>();
  if (!texts) return;
  // Read again after a language switch, so the result speaks the language in use.
  const ILocalizedTexts& locale = *texts;
  if (TextVariants.empty() || variantsLanguage_ != locale.CurrentLanguage()) {
    TextVariants = SplitVariants(locale.Get(kExclamationSid));
    variantsLanguage_ = locale.CurrentLanguage();
  }
  const int i = engine::Random::Range(0, static_cast<int>(TextVariants.size())) % kVoiceCount;
  if (engine::Text* label = Label.Get()) label->SetText(TextVariants[static_cast<size_t>(i)]);
  PlaySound(i);
}

void ExclamationVFX::ShowMotion() {
  const bool reduced = ReducedMotion::IsOn;
  // The pop is an animation player on the same object; with reduced motion it stays off (which also puts
  // the object's scale back) and the label fades in instead.
  if (engine::Animator* pop = GetComponent<engine::Animator>()) pop->SetEnabled(!reduced);
  engine::Text* label = Label.Get();
  if (!label) return;
  engine::Tween::KillTweensOf(*label);
  if (!reduced) {
    label->SetAlpha(1);
    return;
  }
  label->SetAlpha(0);
  engine::FadeTo(*label, {.to = 1, .duration = kFadeSeconds});
}

void ExclamationVFX::PlaySound(int index) {
  // The scene's sound manager, when there is one (fx/sound_player.h).
  if (ISoundPlayer* sound = Find<ISoundPlayer>()) sound->PlaySound(SoundType::UI_EXCL_VOICE, index, kVoiceDelay);
}

}  // namespace game
