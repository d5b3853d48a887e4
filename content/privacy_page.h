// The privacy page the terms dialog and the settings open.
//
// A publisher names its own page with the build setting PRISMORA_PRIVACY_POLICY_URL (an https address,
// opened as any web page). Left empty, the game opens the privacy notice it ships with its content
// (assets/privacy, ShippedContent::PrivacyNotice) in the player's language, as a file:// URL.
#pragma once

#include <string_view>

namespace engine {
class UrlOpener;
}

namespace game {

// The publisher's page this build was configured with (PRISMORA_PRIVACY_POLICY_URL); empty for the
// shipped notice.
std::string_view ConfiguredPrivacyPolicyUrl();

// Opens `configuredUrl`, or the shipped notice in `language` when it is empty; false (logged) when
// nothing could be opened.
bool OpenPrivacyPage(engine::UrlOpener& opener, std::string_view configuredUrl, std::string_view language);

}  // namespace game
