// Helpers shared by the settings-stream tests: fixture access and small byte utilities.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace game::nrbf::testing {

// tests/fixtures/nrbf
std::filesystem::path FixtureDir();
std::vector<uint8_t> ReadFile(const std::filesystem::path& path);
std::string ReadText(const std::filesystem::path& path);
// Names of the random_NNNN fixtures (without extension), sorted.
std::vector<std::string> RandomFixtureNames();

}  // namespace game::nrbf::testing

namespace game::nrbf::testing {

// Little pieces of streams, for tests that build or patch streams by hand.
std::vector<uint8_t> Lps(const std::string& text);  // LengthPrefixedString
std::vector<uint8_t> I32(int32_t value);            // little-endian
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts);
// Offset of the first occurrence of `pattern` in `bytes` at or after `from`, or npos.
std::size_t Find(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& pattern, std::size_t from = 0);
// `bytes` with the first occurrence of `from` replaced by `to` (the test fails when there is none).
std::vector<uint8_t> Patch(std::vector<uint8_t> bytes, const std::vector<uint8_t>& from,
                           const std::vector<uint8_t>& to);
std::vector<uint8_t> Bytes(const std::string& text);

}  // namespace game::nrbf::testing
