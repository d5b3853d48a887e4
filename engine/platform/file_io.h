// Whole-file reads, atomic writes and listing by wildcard: the one place the game reads and writes
// whole files.
//
// `ReadWholeFile` reads a regular file (a folder, a device or a pipe is refused, so a name that points
// at one cannot hang or flood the reader). `WriteFileAtomically` writes a temporary file beside the
// target ("<name>.tmp-<pid>-<n>"), flushes it to the disk (fsync), renames it over the target and
// syncs the folder: after a crash or power loss the target holds either the old or the new bytes,
// never a mix or a truncated file. A target that exists and is not a regular file (a folder, a link to
// a device) is refused. Both return a Result whose failure says what failed and for which path
// (neither throws).
// `ListFiles(dir, "pack_*.bytes")` lists the regular files of one folder whose names match a wildcard
// (`*` any run of characters, `?` one character), sorted by name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace engine {

// The file's contents, or what failed and for which path.
Result<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path);

// Bytes read from a file seen as text (a view: it lives as long as `bytes`).
inline std::string_view BytesAsText(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Success, or the reason (the target is left as it was).
Status WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view text);

// Regular files directly in `dir` whose file name matches `wildcard`, sorted by name; empty when the
// folder does not exist.
std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& dir, std::string_view wildcard);

// The local time now as "YYYYmmdd-HHMMSS", for dated file names (a kept broken store, a shared picture).
std::string FileTimeStamp();

// The wildcard match ListFiles uses (`*` and `?`; every other character stands for itself).
bool MatchesWildcard(std::string_view name, std::string_view wildcard);

}  // namespace engine
