/*
 * Finds the short code of the language the device prefers. The desktop backend gathers raw tags,
 * first from the environment and then from SDL, without filtering them. Code() asks the backend
 * anew on each call, unless an override is set, and reduces the tags in turn until one names a
 * language.
 */
#include "engine/platform/device_language.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <cstdlib>
#include <utility>

namespace engine {

namespace {

class DesktopLanguageBackend : public DeviceLanguage::Backend {
 public:
  std::vector<std::string> PreferredLanguages() override {
    std::vector<std::string> languages;
    // gettext's order: LANGUAGE (a colon-separated list) first, then LC_ALL, LC_MESSAGES, LANG.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(name);
      if (!value) continue;
      std::string_view list(value);
      while (!list.empty()) {
        size_t colon = list.find(':');
        // "de::en" gives "de", "" and "en"; Code() passes over the empty one.
        languages.emplace_back(list.substr(0, colon));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
      }
    }
    // What SDL reads from the OS (the same variables on Linux, the system's setting elsewhere).
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
      // The array ends at an entry whose language is null, and one SDL_free releases it whole.
      for (SDL_Locale* locale = locales; locale->language; ++locale) languages.emplace_back(locale->language);
      SDL_free(locales);
    }
    return languages;
  }
};

}  // namespace

std::unique_ptr<DeviceLanguage::Backend> MakeDesktopLanguageBackend() {
  return std::make_unique<DesktopLanguageBackend>();
}

DeviceLanguage::DeviceLanguage() : backend_(MakeDesktopLanguageBackend()) {}

DeviceLanguage::DeviceLanguage(Engine& /*engine*/) : DeviceLanguage() {}

std::string DeviceLanguage::LanguageOfTag(std::string_view tag) {
  // Only the leading letters count: "en-GB" stops at the dash with end = 2, while "POSIX" runs to
  // 5 and is refused.
  size_t end = 0;
  while (end < tag.size() && std::isalpha(static_cast<unsigned char>(tag[end]))) ++end;
  if (end < 2 || end > 3) return {};  // "C", "POSIX" and empty tags name no language
  std::string code(tag.substr(0, end));
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return code;
}

std::string DeviceLanguage::Code() const {
  if (!override_.empty()) return override_;
  if (backend_) {
    for (const std::string& tag : backend_->PreferredLanguages()) {
      std::string code = LanguageOfTag(tag);
      if (!code.empty()) return code;
    }
  }
  return "en";
}

// Reduced like a device tag: "ru_RU" is kept as "ru", and text that names no language clears the
// override just as "" does.
void DeviceLanguage::SetOverride(std::string_view code) { override_ = LanguageOfTag(code); }

void DeviceLanguage::SetBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }

}  // namespace engine
