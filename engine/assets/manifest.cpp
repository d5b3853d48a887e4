/*
 * Keeps a hash and an optional size for each bundle name, and converts them to and from a JSON
 * manifest. It also writes a line-based text manifest for a single bundle and reads the hash back
 * out of it. Both forms carry hashes as 32 hexadecimal digits, so both readers end in
 * Hash128::Parse. Names read from JSON must pass IsPlainName before they are stored.
 */
#include "engine/assets/manifest.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/io/md5.h"
#include "engine/log/log.h"

namespace engine {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Returns a view into the caller's text, not a copy, so it lives only as long as that text.
// All-blank input gives an empty view.
std::string_view Trim(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string Hash128::ToString() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(32);
  for (uint8_t b : bytes) {
    // The high half goes first, so 0x3c becomes "3c"; Parse relies on this order.
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0x0f]);
  }
  return text;
}

std::optional<Hash128> Hash128::Parse(std::string_view text) {
  // With the length fixed at 32, the indices up to 2 * 15 + 1 = 31 below stay in range.
  if (text.size() != 32) return std::nullopt;
  Hash128 hash;
  for (size_t i = 0; i < 16; ++i) {
    const int high = HexValue(text[2 * i]);
    const int low = HexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Either letter case is accepted: "3C" gives 3 * 16 + 12 = 60. ToString writes lower case, so
    // text may change on a round trip while the bytes do not.
    hash.bytes[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return hash;
}

Hash128 Hash128::Of(std::span<const uint8_t> data) {
  Hash128 hash;
  hash.bytes = Md5::Of(data);
  return hash;
}

bool Hash128::IsZero() const {
  for (uint8_t b : bytes) {
    if (b != 0) return false;
  }
  return true;
}

std::optional<Hash128> BundleManifest::GetBundleHash(std::string_view bundleName) const {
  const auto it = hashes_.find(bundleName);
  if (it == hashes_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> BundleManifest::GetAllBundles() const {
  std::vector<std::string> names;
  names.reserve(hashes_.size());
  for (const auto& [name, hash] : hashes_) names.push_back(name);
  return names;
}

void BundleManifest::SetBundleHash(std::string bundleName, const Hash128& hash) {
  hashes_[std::move(bundleName)] = hash;
}

std::optional<uint64_t> BundleManifest::GetBundleSize(std::string_view bundleName) const {
  const auto it = sizes_.find(bundleName);
  if (it == sizes_.end()) return std::nullopt;
  return it->second;
}

void BundleManifest::SetBundleSize(std::string bundleName, uint64_t bytes) { sizes_[std::move(bundleName)] = bytes; }

std::string BundleManifest::ToJson() const {
  nlohmann::ordered_json bundles = nlohmann::ordered_json::object();
  for (const auto& [name, hash] : hashes_) bundles[name] = hash.ToString();
  nlohmann::ordered_json root = nlohmann::ordered_json::object();
  root["bundles"] = std::move(bundles);
  // The key is left out when no size is set; FromJson accepts a manifest without it.
  if (!sizes_.empty()) {
    nlohmann::ordered_json sizes = nlohmann::ordered_json::object();
    for (const auto& [name, bytes] : sizes_) sizes[name] = bytes;
    root["sizes"] = std::move(sizes);
  }
  return root.dump();
}

Result<BundleManifest> BundleManifest::FromJson(std::string_view json, std::string_view source) {
  const auto fail = [&](std::string_view why) -> Result<BundleManifest> {
    Log::Error(std::string("Bundle manifest in ").append(source).append(" is invalid: ").append(why));
    return Failure(std::string(why));
  };
  // The false argument turns off exceptions, so malformed text comes back as a discarded value and
  // fails like any other bad manifest, with a log line and a Failure.
  const auto root = nlohmann::json::parse(json, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return fail("not a JSON object");
  const auto bundles = root.find("bundles");
  if (bundles == root.end() || !bundles->is_object()) return fail("no \"bundles\" object");
  BundleManifest manifest;
  // The first bad entry rejects the whole manifest, so a caller never gets part of one.
  for (const auto& [name, value] : bundles->items()) {
    if (!IsPlainName(name)) return fail("bundle name \"" + name + "\" is not a plain name");
    if (!value.is_string()) return fail("the hash of " + name + " is not a string");
    const auto hash = Hash128::Parse(value.get_ref<const std::string&>());
    if (!hash) return fail("the hash of " + name + " is not 32 hexadecimal digits");
    manifest.hashes_[name] = *hash;
  }
  if (const auto sizes = root.find("sizes"); sizes != root.end()) {
    if (!sizes->is_object()) return fail("\"sizes\" is not an object");
    for (const auto& [name, value] : sizes->items()) {
      if (!IsPlainName(name)) return fail("bundle name \"" + name + "\" is not a plain name");
      // Negative numbers and fractions are refused, and so is 3.0, because the parser stores it as
      // floating point.
      if (!value.is_number_unsigned()) return fail("the size of " + name + " is not a whole number of bytes");
      manifest.sizes_[name] = value.get<uint64_t>();
    }
  }
  return manifest;
}

std::string WriteTextManifest(std::string_view bundleName, const Hash128& hash,
                              const std::vector<std::string>& assetLines) {
  std::string text;
  text += "ManifestFileVersion: 1\n";
  text.append("Bundle: ").append(bundleName).append("\n");
  text += "Hashes:\n";
  text += "  ArchiveFileHash:\n";
  text += "    algorithm: md5\n";
  // ReadTextManifestHash finds this line by position, so it must remain the sixth; a line added or
  // removed above it breaks reading.
  text.append("    Hash: ").append(hash.ToString()).append("\n");
  text += "Assets:\n";
  for (const auto& line : assetLines) text.append("- ").append(line).append("\n");
  return text;
}

std::optional<Hash128> ReadTextManifestHash(std::string_view text) {
  // Line 5, lines split at line feeds.
  size_t start = 0;
  // Skipping five line feeds leaves `start` on the sixth line, number 5 counting from zero. Text
  // with fewer feeds has no such line and gives nothing.
  for (int line = 0; line < 5; ++line) {
    const size_t feed = text.find('\n', start);
    if (feed == std::string_view::npos) return std::nullopt;
    start = feed + 1;
  }
  const size_t end = text.find('\n', start);
  std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  // The second colon-separated field.
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view field = line.substr(colon + 1);
  const size_t nextColon = field.find(':');
  if (nextColon != std::string_view::npos) field = field.substr(0, nextColon);
  // For "    Hash: <digits>" the field still has its leading space, and a trailing '\r' if lines
  // end in CR LF; Parse would refuse either because of the length.
  return Hash128::Parse(Trim(field));
}

// Accepts a name that can stand as a single path component: no separators, colons or control
// characters, and not "." or "..". The limit of 255 counts bytes, not characters.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (char c : name) {
    // Where char is signed, bytes from 0x80 up are negative and would fall under the 0x20 test;
    // the cast lets UTF-8 names through.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

}  // namespace engine
