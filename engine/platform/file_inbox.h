// FileInbox: files handed to the running game by a second start (`prismora FILE` while the game runs
// on the same data folder, as a double-click on a puzzle file does).
//
// The second start cannot run (one game per data folder, engine/platform/instance_lock.h), so it copies
// the file into "<data>/inbox/" under a fresh name ("<16 hex digits>-<file name>"): first as
// "<name>.part", renamed once whole, so the running game never sees half a file. It then says so and
// ends. The running game looks into the folder at start and about once a second and passes each file
// it has not passed yet to the handler, oldest first. From then the file is the handler's: it removes
// it when done with it. Without a handler the file is logged once and waits where it is.
// An engine service: `engine.Service<FileInbox>()`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>

#include "engine/core/result.h"

namespace engine {

class Engine;

// The folder under the persistent data folder.
inline constexpr const char* kInboxFolder = "inbox";
// The largest file handed on (a puzzle file or a photograph is far smaller).
inline constexpr uint64_t kMaxInboxFileBytes = 256ull * 1024 * 1024;

// Copies `file` (a regular file) into `dataFolder`/inbox: the copy's path, or why not.
Result<std::filesystem::path> HandToInbox(const std::filesystem::path& dataFolder, const std::filesystem::path& file);

class FileInbox {
 public:
  using Handler = std::function<void(const std::filesystem::path& file)>;

  explicit FileInbox(Engine& engine);
  ~FileInbox();
  FileInbox(const FileInbox&) = delete;
  FileInbox& operator=(const FileInbox&) = delete;

  // Sets who opens handed files; the files waiting are passed at the next look.
  void SetHandler(Handler handler);
  // Looks into the inbox now (the frame system does it at start and once a second).
  void Check();

 private:
  Engine& engine_;
  uint64_t system_;
  Handler handler_;
  double nextCheck_ = 0.0;  // unscaled time of the next look
  std::set<std::filesystem::path> seen_;
};

}  // namespace engine
