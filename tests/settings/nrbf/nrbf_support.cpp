/*
 * Reads fixture files and builds or edits byte streams for the serializer tests. Lps, I32 and
 * Concat assemble a stream piece by piece, while Patch uses Find to swap one piece of a finished
 * stream for another.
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
  // Stream buffer iterators copy each byte as it is, without skipping white space.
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
  // Directory order is unspecified, so sorting keeps the order of the names the same on each run.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace game::nrbf::testing

namespace game::nrbf::testing {

// The length goes first, seven bits a byte, lowest bits first, with the high bit set while more
// follow. For 300 characters the prefix is 0xAC 0x02; an empty text gives a single zero byte.
std::vector<uint8_t> Lps(const std::string& text) {
  std::vector<uint8_t> out;
  auto n = static_cast<uint32_t>(text.size());
  while (n >= 0x80) {
    out.push_back(static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<uint8_t>(n));
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

// Lowest byte first, so -3 becomes FD FF FF FF.
std::vector<uint8_t> I32(int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::size_t Find(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& pattern, std::size_t from) {
  // A start past the end would make an invalid iterator below.
  if (from > bytes.size()) return std::string::npos;
  const auto it =
      std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), pattern.begin(), pattern.end());
  // The position counts from the start of the bytes, not from the offset the search began at.
  return it == bytes.end() ? std::string::npos : static_cast<std::size_t>(it - bytes.begin());
}

// Replaces the first match only, and the new piece may differ in length. Counts and length
// prefixes elsewhere are not adjusted.
std::vector<uint8_t> Patch(std::vector<uint8_t> bytes, const std::vector<uint8_t>& from,
                           const std::vector<uint8_t>& to) {
  const std::size_t at = Find(bytes, from);
  // Without this, a pattern that no longer matches would leave the stream intact and the test
  // would run on unchanged input.
  if (at == std::string::npos) throw std::runtime_error("Patch: pattern not found");
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
              bytes.begin() + static_cast<std::ptrdiff_t>(at + from.size()));
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), to.begin(), to.end());
  return bytes;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace game::nrbf::testing
