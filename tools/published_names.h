// The one rule for names that become files of the published tree and segments of served paths, shared by
// `build`, `publish` and `serve` so that whatever is built is published and whatever is published is
// served.
//
// A served name is a plain name (engine/assets/manifest.h, `IsPlainName`) that does not start with '.'
// (the server answers 404 for hidden files, ".", ".." and empty segments). A bundle name must also not
// end in ".manifest" (the published tree holds "<bundle>.manifest" beside every bundle, so such a name
// would overwrite another bundle's text manifest) and must not be a platform folder's name (that file is
// the manifest bundle).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace game {

// The platform folders of the published tree (AssetBundles/<folder>/).
inline constexpr const char* kPlatformFolders[] = {"Android", "iOS"};

// True when `name` may be one segment of a served path.
bool IsServedName(std::string_view name);

// Succeeds when `name` may name a bundle; otherwise fails with why it may not.
engine::Status CheckBundleName(std::string_view name);

}  // namespace game
