/*
 * Keeps bundle data on disk, one folder per version, and answers each query by reading that folder
 * tree, since the root path is the only state in memory. Store verifies the hash, then writes the
 * data followed by an arrival number taken from NextStamp. Load verifies the hash again and
 * deletes a version it cannot use. CachedVersions sorts by arrival number and also supplies the
 * lists that both Clear methods work through.
 */
#include "engine/assets/asset_cache.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>

#include "engine/io/file_io.h"
#include "engine/log/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBundleFile = "bundle";
constexpr const char* kStampFile = "stamp";

// Gives nothing when the file cannot be read, does not start with a number, or holds one too large
// for 64 bits; callers choose their own fallback.
std::optional<uint64_t> ReadStamp(const fs::path& folder) {
  // A stamp is one number: a file that is larger, or not a regular file, is no stamp.
  const Result<std::vector<uint8_t>> read = ReadWholeFile(folder / kStampFile, 64);
  if (!read) return std::nullopt;
  std::istringstream in{std::string(BytesAsText(*read))};
  uint64_t stamp = 0;
  if (!(in >> stamp)) return std::nullopt;
  return stamp;
}

// The logging form of the name check, used by Store and Load. The const queries call IsPlainName
// themselves and treat a bad name silently as nothing held.
bool CheckName(std::string_view bundleName) {
  if (IsPlainName(bundleName)) return true;
  Log::Error(std::string("Bundle cache: \"").append(bundleName).append("\" is not a plain bundle name"));
  return false;
}

}  // namespace

AssetCache::AssetCache(fs::path folder) : folder_(std::move(folder)) {}

// Does not check the name, so callers must have done so before the path is used.
fs::path AssetCache::VersionFolder(std::string_view bundleName, const Hash128& hash) const {
  return folder_ / std::string(bundleName) / hash.ToString();
}

std::vector<Hash128> AssetCache::CachedVersions(std::string_view bundleName) const {
  std::vector<std::pair<uint64_t, Hash128>> found;
  if (!IsPlainName(bundleName)) return {};
  std::error_code ec;
  const fs::path folder = folder_ / std::string(bundleName);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const auto hash = Hash128::Parse(it->path().filename().string());
    // Folders not named by a hash, or without a bundle file, do not count as versions.
    if (!hash || !fs::is_regular_file(it->path() / kBundleFile, ec)) continue;
    // A missing stamp becomes 0, which sorts before the lowest number NextStamp gives out, 1.
    // Equal stamps fall back to hash order.
    found.emplace_back(ReadStamp(it->path()).value_or(0), *hash);
  }
  std::sort(found.begin(), found.end());
  std::vector<Hash128> versions;
  versions.reserve(found.size());
  for (const auto& [stamp, hash] : found) versions.push_back(hash);
  return versions;
}

bool AssetCache::IsCached(std::string_view bundleName, const Hash128& hash) const {
  if (!IsPlainName(bundleName)) return false;
  std::error_code ec;
  return fs::is_regular_file(VersionFolder(bundleName, hash) / kBundleFile, ec);
}

// One above the highest readable stamp: with 3 and 7 on disk the result is 8, and with none it is
// 1.
uint64_t AssetCache::NextStamp(std::string_view bundleName) const {
  uint64_t next = 1;
  std::error_code ec;
  for (fs::directory_iterator it(folder_ / std::string(bundleName), ec), end; !ec && it != end; it.increment(ec)) {
    if (const auto stamp = ReadStamp(it->path())) next = std::max(next, *stamp + 1);
  }
  return next;
}

bool AssetCache::Store(std::string_view bundleName, const Hash128& hash, std::span<const uint8_t> bytes) {
  if (!CheckName(bundleName)) return false;
  if (Hash128::Of(bytes) != hash) {
    Log::Error(std::string("Bundle cache: the data of ")
                   .append(bundleName)
                   .append(" does not match its version ")
                   .append(hash.ToString())
                   .append("; not cached"));
    return false;
  }
  const fs::path folder = VersionFolder(bundleName, hash);
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string stamp = std::to_string(NextStamp(bundleName));
  // The bundle goes first: if the stamp never follows, a new version is still held and merely
  // lists as oldest.
  Status written = ec ? Status(Failure(ec.message())) : WriteFileAtomically(folder / kBundleFile, bytes);
  if (written) written = WriteFileAtomically(folder / kStampFile, std::string_view(stamp));
  if (!written) {
    Log::Error(std::string("Bundle cache: cannot write ").append(folder.string()).append(": ").append(written.Error()));
    return false;
  }
  return true;
}

std::shared_ptr<AssetBundle> AssetCache::Load(std::string_view bundleName, const Hash128& hash) {
  if (!CheckName(bundleName) || !IsCached(bundleName, hash)) return nullptr;
  const fs::path folder = VersionFolder(bundleName, hash);
  Result<std::vector<uint8_t>> read = ReadWholeFile(folder / kBundleFile);
  if (read.Ok() && Hash128::Of(*read) == hash) {
    // A null bundle despite a matching hash also falls through to the removal below.
    if (auto bundle = AssetBundle::LoadFromMemory(std::move(*read), (folder / kBundleFile).string())) return bundle;
  } else {
    Log::Error(std::string("Bundle cache: the cached file of ")
                   .append(bundleName)
                   .append(" ")
                   .append(hash.ToString())
                   .append(" is damaged"));
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  return nullptr;
}

int AssetCache::ClearOtherCachedVersions(std::string_view bundleName, const Hash128& keep) {
  int removed = 0;
  for (const auto& hash : CachedVersions(bundleName)) {
    if (hash == keep) continue;
    std::error_code ec;
    // On failure remove_all returns the largest uintmax_t, which is also above 0, so ec must be
    // tested too.
    if (fs::remove_all(VersionFolder(bundleName, hash), ec) > 0 && !ec) ++removed;
  }
  return removed;
}

// CachedVersions returns a finished list, so deleting folders here does not disturb a directory
// walk.
int AssetCache::ClearAllCachedVersions(std::string_view bundleName) {
  int removed = 0;
  for (const auto& hash : CachedVersions(bundleName)) {
    std::error_code ec;
    if (fs::remove_all(VersionFolder(bundleName, hash), ec) > 0 && !ec) ++removed;
  }
  return removed;
}

}  // namespace engine
