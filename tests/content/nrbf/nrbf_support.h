// Helpers shared by the settings-stream tests: fixture access and small byte utilities.
#pragma once

#include <cstdint>
#include <filesystem>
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
