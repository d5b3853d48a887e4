// The archive side of asset bundles (engine/assets/bundle.h), shared by the reader (bundle.cpp), the
// background decode (bundle_background.cpp) and the decoders (bundle_decoders.cpp): libzip over an
// archive held in memory, and the bundle's error messages. Not for use outside those files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_kind.h"
#include "engine/core/result.h"

typedef struct zip zip_t;

namespace engine {

struct AssetEntry;

namespace bundle_archive {

// "Asset bundle <source> is unreadable: <why>".
void LogBundleError(std::string_view source, std::string_view why);
// "Asset <name> (<kind>) in bundle <source>: <why>".
void LogAssetError(std::string_view source, std::string_view name, AssetKind kind, std::string_view why);
// An archive over `bytes` (which must outlive it), opened with libzip's `flags`; libzip's reason when it
// refuses it.
Result<zip_t*> OpenArchive(const std::vector<uint8_t>& bytes, int flags);
// The bytes of `file` (`size` of them) in `archive`; none, logged under `source` as `what`, when the
// archive cannot give them all or gives more.
std::optional<std::vector<uint8_t>> ReadArchiveFile(zip_t* archive, std::string_view source, const std::string& file,
                                                    uint64_t size, std::string_view what);
// The stored bytes of the asset `entry` of `archive`, refused (logged) beyond its kind's limit.
std::optional<std::vector<uint8_t>> ReadAsset(zip_t* archive, std::string_view source, const AssetEntry& entry);

}  // namespace bundle_archive
}  // namespace engine
