/*
 * Opens one of two pages through the caller's opener: the configured address, or, when that is
 * empty, a notice file looked up by language.
 */
#include "content/privacy_page.h"

#include <filesystem>

#include "engine/log/log.h"
#include "engine/platform/url_opener.h"
#include "settings/shipped_content.h"

#ifndef PRISMORA_PRIVACY_POLICY_URL
#define PRISMORA_PRIVACY_POLICY_URL ""
#endif

namespace game {

std::string_view ConfiguredPrivacyPolicyUrl() { return PRISMORA_PRIVACY_POLICY_URL; }

bool OpenPrivacyPage(engine::UrlOpener& opener, std::string_view configuredUrl, std::string_view language) {
  if (!configuredUrl.empty()) return opener.Open(configuredUrl);
  const std::filesystem::path notice = ShippedContent::PrivacyNotice(language);
  // An empty path means no notice was found, so the opener is never called.
  if (notice.empty()) {
    engine::Log::Warning("The shipped privacy notice is missing from " + ShippedContent::Folder().string());
    return false;
  }
  return opener.OpenFile(notice);
}

}  // namespace game
