// Test helpers for asset bundles: raw archives with any files (so a test can write a table of contents
// that lies) and a temporary folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace bundletest {

// A zip archive holding exactly `files` (name, contents), stored uncompressed.
std::vector<uint8_t> RawArchive(const std::vector<std::pair<std::string, std::string>>& files);

std::vector<uint8_t> Bytes(const std::string& text);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace bundletest
