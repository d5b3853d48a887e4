// ExclamationVFX: a short praise ("Great!", "Superb!" ...) with its voice, shown for a fast solve.
//
// Each time it is enabled (the result panel shows it) it picks one of the localized variants of
// "SID_UI_EXCLAMATION", a comma-separated list read on first use and again after a
// language switch, into `TextVariants`. The pick is
// a uniform random index among the variants, taken modulo 6: the voice clips (UI_EXCL_VOICE) follow the
// texts' order and there are six of them, so only the first six variants are ever chosen. The label
// shows the variant and, half a second later, the voice clip of the same index plays. Nothing happens
// without the localization manager; the voice only plays when the scene's sound manager exists.
//
// The label pops in by an animation player on the same object, when the template gives it one; with
// reduced motion that player stays off and the label fades in over kFadeSeconds instead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace game {

class ExclamationVFX : public engine::Component {
 public:
  static constexpr std::string_view kExclamationSid = "SID_UI_EXCLAMATION";
  static constexpr int kVoiceCount = 6;        // variants that have a voice clip
  static constexpr float kVoiceDelay = 0.5f;   // seconds from the text to its voice
  static constexpr float kFadeSeconds = 0.4f;  // the label's fade in with reduced motion

  engine::Ref<engine::Text> Label;        // set in the template
  std::vector<std::string> TextVariants;  // filled from the localization on first use and per language

  // Plays voice clip `Index` of UI_EXCL_VOICE after kVoiceDelay, when the sound manager exists.
  void PlaySound(int index);

  // `text` split at every comma (an empty text gives one empty variant).
  static std::vector<std::string> SplitVariants(std::string_view text);

 protected:
  void OnEnable() override;

 private:
  // The pop, or with reduced motion the label's fade.
  void ShowMotion();

  std::string variantsLanguage_;  // the language TextVariants were read in
};

}  // namespace game
