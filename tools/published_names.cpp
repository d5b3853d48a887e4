#include "tools/published_names.h"

#include <fmt/format.h>

#include "engine/assets/manifest.h"

namespace game {

// The order matters: front() is reached only for names that IsPlainName accepted.
bool IsServedName(std::string_view name) { return engine::IsPlainName(name) && name.front() != '.'; }

engine::Status CheckBundleName(std::string_view name) {
  // (fmt rather than "\"" + std::string(name): GCC 12 at -O3 reports a false -Wrestrict overlap in the
  // string insertion that operator+ with a temporary on the right does.)
  const std::string quoted = fmt::format("\"{}\"", name);
  if (!IsServedName(name)) {
    return engine::Failure(
        quoted + " is not a plain name that can be served (no '/', '\\', ':', control characters or leading '.')");
  }
  if (name.ends_with(".manifest")) {
    return engine::Failure(quoted + " ends in \".manifest\", the suffix of the bundles' text manifests");
  }
  for (const char* folder : kPlatformFolders) {
    if (name == folder) {
      return engine::Failure(quoted + " is the name of a platform folder, whose file is the manifest bundle");
    }
  }
  return {};
}

}  // namespace game
