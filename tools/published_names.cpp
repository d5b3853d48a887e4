#include "tools/published_names.h"

#include "engine/assets/manifest.h"

namespace game {

bool IsServedName(std::string_view name) { return engine::IsPlainName(name) && name.front() != '.'; }

std::optional<std::string> BundleNameProblem(std::string_view name) {
  const std::string quoted = "\"" + std::string(name) + "\"";
  if (!IsServedName(name))
    return quoted + " is not a plain name that can be served (no '/', '\\', ':', control characters or leading '.')";
  if (name.ends_with(".manifest")) return quoted + " ends in \".manifest\", the suffix of the bundles' text manifests";
  for (const char* folder : kPlatformFolders) {
    if (name == folder) return quoted + " is the name of a platform folder, whose file is the manifest bundle";
  }
  return std::nullopt;
}

}  // namespace game
