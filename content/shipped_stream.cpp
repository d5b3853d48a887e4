/*
 * Reads one resource file whole into the caller's vector, which a failed read leaves untouched.
 */
#include "content/shipped_stream.h"

#include <system_error>

#include "engine/platform/file_io.h"

namespace game {

bool ReadShippedStreamBytes(const std::filesystem::path& contentDir, const std::string& name,
                            std::vector<uint8_t>& bytes, std::string* error) {
  const std::filesystem::path path = contentDir / "resources" / (name + ".bytes");
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as present and yields its read
  // error instead of passing for missing.
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
  engine::FileReadResult read = engine::ReadWholeFile(path);
  if (!read.Ok()) {
    if (error != nullptr) *error = exists ? read.error : std::string();
    return false;
  }
  bytes = std::move(read.bytes);
  return true;
}

}  // namespace game
