/*
 * Finds labels that show a raw string id or a text left over from the other language. Check tests
 * each visible label for the id prefix, then against the list from OtherLanguageTexts, and gathers
 * the suspects in a local set. A suspect is logged only if the previous Check held it too, so
 * Check has to be called repeatedly.
 */
#include "app/text_watch.h"

#include "content/config_manager.h"
#include "content/locale_manager.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/text.h"

namespace game {

namespace {

// Whether `shown` is `text`, or `text` with its "{0}" filled in.
bool Matches(const std::string& shown, const std::string& text) {
  constexpr std::string_view kPlaceholder = "{0}";
  const size_t at = text.find(kPlaceholder);
  if (at == std::string::npos) return shown == text;
  const std::string_view head(text.data(), at);
  const std::string_view tail = std::string_view(text).substr(at + kPlaceholder.size());
  // The shown text must be strictly longer, so the placeholder stands for at least one character
  // and head and tail cannot overlap. For "Level {0}!" the head has 6 characters and the tail 1:
  // "Level 12!" with 9 matches, "Level !" with 7 does not.
  return shown.size() > head.size() + tail.size() && shown.starts_with(head) && shown.ends_with(tail);
}

}  // namespace

const std::vector<std::string>& TextWatch::OtherLanguageTexts() {
  LocaleManager& locale = LocaleManager::Instance();
  if (otherFor_ == locale.CurrentLanguage()) return otherTexts_;
  // Noted before loading, so an empty result is also kept until the language changes and is not
  // loaded again for each label.
  otherFor_ = locale.CurrentLanguage();
  otherTexts_.clear();
  if (!ConfigManager::CurrentSettingsMd5Info) return otherTexts_;
  const std::string_view other = otherFor_ == LocaleManager::RU ? LocaleManager::EN : LocaleManager::RU;
  std::shared_ptr<LocaleData> table =
      locale.LoadLanguageData(other, ConfigManager::CurrentSettingsMd5Info->LocaleSettings);
  if (!table || !table->Data) return otherTexts_;
  for (const auto& entry : *table->Data) {
    if (!entry || entry->LString.IsNoneOrEmpty()) continue;
    const std::string& text = entry->LString.Str();
    // A text that both tables word alike is left out, as seeing it does not tell which language is
    // shown.
    if (locale.Get(entry->SID.Str()) != text) otherTexts_.push_back(text);
  }
  return otherTexts_;
}

void TextWatch::Check() {
  if (!LocaleManager::Exist()) return;
  std::set<std::string> seen;
  for (engine::Text* label : engine_.FindObjectsOfType<engine::Text>()) {
    if (!label->IsEnabled() || !label->GetGameObject().IsActiveInHierarchy()) continue;
    const std::string& shown = label->GetText();
    if (shown.empty() || reported_.count(shown) != 0) continue;
    const char* warning = nullptr;
    if (shown.starts_with("SID_")) {
      warning = kRawIdWarning;
    } else {
      for (const std::string& text : OtherLanguageTexts()) {
        if (Matches(shown, text)) {
          warning = kOtherLanguageWarning;
          break;
        }
      }
    }
    if (!warning) continue;
    // A label made this frame is translated on its first frame, before it is drawn: only a text that is
    // still there at the next look is one the player reads.
    seen.insert(shown);
    if (lastSeen_.count(shown) == 0) continue;
    reported_.insert(shown);
    engine::Log::Warning(std::string(warning) + shown + " on " + label->GetGameObject().GetName());
  }
  // Replaced, not merged: a suspect that is gone for one look must again be seen twice in a row.
  lastSeen_ = std::move(seen);
}

}  // namespace game
