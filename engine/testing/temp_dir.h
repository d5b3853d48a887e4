// TempDir: a fresh folder under the system's temporary folder for a test, removed with everything in it
// when the TempDir goes.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine::testing {

class TempDir {
 public:
  // `prefix` names the folder ("<prefix>-XXXXXX"); throws std::runtime_error when it cannot be made.
  explicit TempDir(std::string_view prefix = "prismora-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace engine::testing
