// Reading the files the development content server answers with.
//
// A file is opened once and what was opened is read whole: a file replaced meanwhile (publish renames new
// files into place) gives the old or the new bytes, never half or none. Only regular files are read (a
// folder or a pipe is refused without blocking).
//
// `ServedFileCache` keeps the bytes of files read before, each with the identity of the file they came
// from (device, inode, size, modification and change times). Every request still opens the file and
// compares the opened file's identity with the kept one, so a file replaced or rewritten is read anew.
// A file changed within `settle` before it was read is not kept: a second write within the file system's
// timestamp tick could leave its identity unchanged, so only files whose times lie in the past are trusted.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/result.h"

namespace game {

struct ServedFileCacheLimits {
  std::size_t totalBytes = 256u << 20;  // all kept bytes; when full, everything kept is dropped
  std::size_t fileBytes = 64u << 20;    // a larger file is read for each request and not kept
  std::chrono::milliseconds settle{1000};
};

class ServedFileCache {
 public:
  using Bytes = std::shared_ptr<const std::string>;

  explicit ServedFileCache(ServedFileCacheLimits limits = {}) : limits_(limits) {}

  // The bytes of the file at `path` as it is now: the kept ones when the opened file is the one they were
  // read from, else read from the opened file (and kept when the limits allow); null when there is no such
  // file (404), a failure saying why when it is there and cannot be served (500). Safe from any thread.
  engine::Result<Bytes> Read(const std::filesystem::path& path);

 private:
  struct Identity {
    unsigned long long device, inode, size;
    long long modifiedNs, changedNs;
    bool operator==(const Identity&) const = default;
  };
  struct Kept {
    Identity identity;
    Bytes bytes;
  };

  const ServedFileCacheLimits limits_;
  std::mutex mutex_;
  std::map<std::string, Kept> kept_;  // by path
  std::size_t keptBytes_ = 0;
};

}  // namespace game
