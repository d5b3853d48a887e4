// Test helpers for asset bundles: raw archives with any files (so a test can write a table of contents
// that lies) and a temporary folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/testing/temp_dir.h"

namespace bundletest {

// A zip archive holding exactly `files` (name, contents), stored uncompressed.
std::vector<uint8_t> RawArchive(const std::vector<std::pair<std::string, std::string>>& files);

std::vector<uint8_t> Bytes(const std::string& text);

using TempDir = engine::testing::TempDir;  // removed with everything in it on destruction

}  // namespace bundletest
