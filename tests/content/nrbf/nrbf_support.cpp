/*
 * Gives the stream tests their fixtures from a directory fixed at compile time. ReadText converts
 * the bytes ReadFile returns, so a file that cannot be opened throws from both.
 */
#include "nrbf_support.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace game::nrbf::testing {

std::filesystem::path FixtureDir() { return std::filesystem::path(PRISMORA_FIXTURES_DIR) / "nrbf"; }

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = ReadFile(path);
  return {bytes.begin(), bytes.end()};
}

std::vector<std::string> RandomFixtureNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(FixtureDir())) {
    const std::string stem = entry.path().stem().string();
    if (entry.path().extension() == ".bytes" && stem.starts_with("random_")) names.push_back(stem);
  }
  // Directory iteration has no specified order, so sorting keeps the list the same from run to
  // run.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace game::nrbf::testing
