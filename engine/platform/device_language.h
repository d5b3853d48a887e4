// DeviceLanguage: the language the player's device is set to, as a lower-case ISO 639-1 code ("en",
// "ru", "de", ...). The localization manager picks its table from it and falls back to English.
//
// Desktop: the environment in gettext's order (LANGUAGE, LC_ALL, LC_MESSAGES, LANG; "C" and "POSIX" say
// nothing), then SDL's preferred locales (SDL_GetPreferredLocales), else "en". `SetOverride` (the game's
// `--language en|ru`) replaces whatever the device says. A phone port installs a `Backend` that asks
// the OS. An engine service: `engine.Service<DeviceLanguage>()`.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class DeviceLanguage {
 public:
  class Backend {
   public:
    virtual ~Backend() = default;
    // The user's languages, most preferred first, as the OS spells them ("ru_RU", "en-GB", "de").
    virtual std::vector<std::string> PreferredLanguages() = 0;
  };

  DeviceLanguage();
  explicit DeviceLanguage(Engine& engine);

  // The language code: the override, else the first preferred language, else "en".
  std::string Code() const;
  // "" clears the override.
  void SetOverride(std::string_view code);
  const std::string& Override() const { return override_; }

  void SetBackend(std::unique_ptr<Backend> backend);

  // "ru_RU.UTF-8" -> "ru", "en-GB" -> "en", "C" -> "" (a tag that names no language).
  static std::string LanguageOfTag(std::string_view tag);

 private:
  std::unique_ptr<Backend> backend_;
  std::string override_;
};

// The desktop backend: SDL's preferred locales, then the environment.
std::unique_ptr<DeviceLanguage::Backend> MakeDesktopLanguageBackend();

}  // namespace engine
