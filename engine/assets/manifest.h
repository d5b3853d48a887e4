// Bundle manifests: what a bundle set publishes about its bundles' versions.
//
// Every bundle has a version hash, a 128-bit value (`Hash128`): the MD5 digest of the bundle's archive
// bytes, so a bundle changes version exactly when its file changes, and a downloaded or cached file can
// be checked against the version it claims. The hash is written as 32 lower-case hexadecimal digits.
//
// The manifest bundle of a bundle set (named after the platform folder) holds one asset of type
// MANIFEST under the fixed name `BundleManifest::kAssetName`: a JSON object
//   {"bundles": {"<bundle name>": "<32 hex digits>", ...}, "sizes": {"<bundle name>": <bytes>, ...}}
// mapping every bundle name of the set to its current version hash and the byte size of that version's
// archive. "sizes" is optional (manifests published before it have none); a download takes at most the
// declared size plus a margin, so a server cannot send more than the set published.
//
// Next to each bundle the server keeps a text manifest, "<bundle name>.manifest", whose sixth line
// (index 5, lines split at line feeds) reads a label, a colon and the bundle's version hash:
//   line 0  ManifestFileVersion: 1
//   line 1  Bundle: <bundle name>
//   line 2  Hashes:
//   line 3    ArchiveFileHash:
//   line 4      algorithm: md5
//   line 5      Hash: <32 hex digits>
//   line 6  Assets:
//   then one "- <asset name> (<type>)" line per asset.
// Readers only rely on line 5.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace engine {

struct Hash128 {
  std::array<uint8_t, 16> bytes{};

  // 32 lower-case hexadecimal digits.
  std::string ToString() const;
  // Exactly 32 hexadecimal digits (either case); none for anything else.
  static std::optional<Hash128> Parse(std::string_view text);
  // The MD5 digest of `data`.
  static Hash128 Of(std::span<const uint8_t> data);
  bool IsZero() const;

  // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 flags the 0 of a defaulted <=>'s own comparison
  auto operator<=>(const Hash128&) const = default;
};

class BundleManifest {
 public:
  // Name of the manifest asset inside the manifest bundle.
  static constexpr std::string_view kAssetName = "AssetBundleManifest";

  // The version hash of `bundleName`; none when the set has no such bundle.
  std::optional<Hash128> GetBundleHash(std::string_view bundleName) const;
  // Every bundle name of the set, in name order.
  std::vector<std::string> GetAllBundles() const;
  void SetBundleHash(std::string bundleName, const Hash128& hash);
  // The declared archive size of `bundleName` in bytes; none when the manifest does not give one.
  std::optional<uint64_t> GetBundleSize(std::string_view bundleName) const;
  void SetBundleSize(std::string bundleName, uint64_t bytes);

  std::string ToJson() const;
  // Fails (and logs the error naming `source`) when the text is not a manifest object, a hash is not
  // 32 hex digits or a bundle name is not a plain name.
  static Result<BundleManifest> FromJson(std::string_view json, std::string_view source);

 private:
  std::map<std::string, Hash128, std::less<>> hashes_;
  std::map<std::string, uint64_t, std::less<>> sizes_;
};

// The text manifest of a bundle (format above). `assetLines` are written after "Assets:", one per line.
std::string WriteTextManifest(std::string_view bundleName, const Hash128& hash,
                              const std::vector<std::string>& assetLines);

// The version hash on line 5 of a text manifest: the line's second colon-separated field, trimmed, read
// as 32 hex digits. None when the text has fewer than six lines or that field is not a hash.
std::optional<Hash128> ReadTextManifestHash(std::string_view text);

// True for a name usable as a bundle, asset or file name: non-empty, at most 255 bytes, not "." or "..",
// and free of '/', '\\', ':' and control characters (NUL included). Names taken from content are never
// paths.
bool IsPlainName(std::string_view name);

}  // namespace engine
