// AssetBundleWriter: builds an asset bundle's archive (the layout is in engine/assets/bundle.h). Used
// by the content tool when it publishes, and by tests that need a bundle; the game only reads bundles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/bundle.h"
#include "engine/core/result.h"

namespace engine {

// Builds a bundle archive. Assets are written in the order added; the same assets in the same order
// always give the same bytes (fixed file times, no extra fields), so the version hash follows content.
class AssetBundleWriter {
 public:
  // Adds an asset; false when the name is not plain or the name is already used for that type.
  bool Add(std::string name, AssetKind kind, std::vector<uint8_t> data);
  bool Add(std::string name, AssetKind kind, std::string_view text);
  // The archive bytes, or libzip's reason when it fails.
  Result<std::vector<uint8_t>> Finish() const;
  const std::vector<AssetEntry>& Entries() const { return entries_; }

 private:
  std::vector<AssetEntry> entries_;
  std::vector<std::vector<uint8_t>> data_;
};

}  // namespace engine
