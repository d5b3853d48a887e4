// AssetCache: the download cache of asset bundles, keyed by bundle name and version hash.
//
// Layout under the cache folder: "<bundle name>/<32 hex digits>/bundle" holds the archive and
// "<bundle name>/<32 hex digits>/stamp" the order in which versions arrived (a counter, newest highest).
// `CachedVersions` lists the versions held for a name, oldest first, so the last one is the newest;
// `ClearOtherCachedVersions` removes every version of a name but one.
//
// Every stored file is checked: `Store` refuses bytes whose MD5 is not the claimed version hash (a
// download that does not match the manifest is never cached), and `Load` checks the file again and
// removes a damaged one, so a cached bundle is always exactly the version it is filed under. Files are
// written to a temporary name and renamed, so a crash never leaves a half-written version. Bundle names
// must be plain names (never paths); anything else is refused with an error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/assets/bundle.h"
#include "engine/assets/manifest.h"

namespace engine {

class AssetCache {
 public:
  explicit AssetCache(std::filesystem::path folder);

  const std::filesystem::path& Folder() const { return folder_; }

  // The versions held for `bundleName`, oldest first.
  std::vector<Hash128> CachedVersions(std::string_view bundleName) const;
  bool IsCached(std::string_view bundleName, const Hash128& hash) const;

  // Files `bytes` as version `hash` of `bundleName`. False (logged) when the name is not plain, the bytes
  // do not hash to `hash` or the file cannot be written. Storing a version already held keeps it and
  // makes it the newest.
  bool Store(std::string_view bundleName, const Hash128& hash, std::span<const uint8_t> bytes);

  // The cached bundle of that version, or null when it is not held (a damaged file is removed, logged).
  std::shared_ptr<AssetBundle> Load(std::string_view bundleName, const Hash128& hash);

  // Removes every version of `bundleName` except `keep`; returns how many were removed.
  int ClearOtherCachedVersions(std::string_view bundleName, const Hash128& keep);
  // Removes every version of `bundleName`.
  int ClearAllCachedVersions(std::string_view bundleName);

 private:
  std::filesystem::path VersionFolder(std::string_view bundleName, const Hash128& hash) const;
  uint64_t NextStamp(std::string_view bundleName) const;

  std::filesystem::path folder_;
};

}  // namespace engine
