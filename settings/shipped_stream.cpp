/*
 * Locates a shipped stream and reads it whole, keeping a missing file (success holding none) apart
 * from one that fails to read (an error).
 */
#include "settings/shipped_stream.h"

#include <system_error>

#include "engine/io/file_io.h"

namespace game {

std::filesystem::path ShippedStreamPath(const std::filesystem::path& contentDir, const std::string& name) {
  return contentDir / "resources" / (name + ".bytes");
}

engine::Result<std::optional<std::vector<uint8_t>>> ReadShippedStreamBytes(const std::filesystem::path& contentDir,
                                                                           const std::string& name) {
  const std::filesystem::path path = ShippedStreamPath(contentDir, name);
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as present and its failed read
  // is reported as an error.
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
  engine::Result<std::vector<uint8_t>> read = engine::ReadWholeFile(path);
  if (!read.Ok()) {
    if (!exists) return std::optional<std::vector<uint8_t>>();
    return engine::Failure(read.Error());
  }
  return std::optional<std::vector<uint8_t>>(std::move(*read));
}

}  // namespace game
