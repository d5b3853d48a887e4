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
// `OpenForWriting` is how every file the game and the tool write is opened (the temporary file of
// `WriteFileAtomically` included): never through a symbolic link (O_NOFOLLOW), never waiting on a FIFO
// or a device (O_NONBLOCK while opening, cleared once the file is known to be regular), and only a
// regular file; `AppendToFile` appends a line-sized text with it (the outboxes, the analytics log).
// `ReadWholeFile(path, maxBytes)` refuses a file larger than `maxBytes` before reading it; every reader
// of a file the game stored and reads back passes the documented bound of that file.
// `ListFiles(dir, "pack_*.bytes")` lists the regular files of one folder whose names match a wildcard
// (`*` any run of characters, `?` one character), sorted by name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/result.h"

namespace engine {

// The file's contents, or what failed and for which path.
Result<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path);
// The same, refusing a file of more than `maxBytes` (its size is checked before any byte is read, and
// again as it is read, for a file that grows meanwhile).
Result<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes);

// An open file descriptor, closed with the object (movable, not copyable).
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Writes all of `bytes` (retrying short writes); false with errno set on failure.
  bool WriteAll(std::span<const uint8_t> bytes) const;
  bool WriteAll(std::string_view text) const;
  // Closes now and returns the error close gave (0 for none): a delayed write error shows here.
  int Close();
  // Hands the descriptor over to the caller, who closes it.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// Opens `path` for writing: O_WRONLY | O_NOFOLLOW | O_CLOEXEC plus `flags` (O_CREAT, O_TRUNC, O_APPEND,
// O_EXCL as the caller needs), refusing a symbolic link, a FIFO, a device or a folder without waiting.
Result<FileDescriptor> OpenForWriting(const std::filesystem::path& path, int flags, unsigned mode = 0644);
// Appends `text` to `path` (created when absent), opened as OpenForWriting does.
Status AppendToFile(const std::filesystem::path& path, std::string_view text);
// Writes `bytes` to `path` in place (created or truncated), opened as OpenForWriting does; for files
// that need not survive a crash whole (a screenshot, a tool's output that is made again).
Status WriteWholeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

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
