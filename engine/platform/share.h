// Share: hands a file (the solved puzzle's picture) to the device's share sheet.
//
// Desktop has no share sheet: the file is copied into the user's Pictures folder
// (`xdg-user-dir PICTURES`, else `~/Pictures` when it exists, else the persistent data folder) under a
// dated name ("prismora-YYYYmmdd-HHMMSS.png", the source's extension kept), the log says where, and
// the folder opens with `xdg-open` when a desktop session is there (DISPLAY or WAYLAND_DISPLAY). A
// phone port installs a `Backend` over the OS share sheet. An engine service:
// `engine.Service<Share>()`.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/result.h"

namespace engine {

class Engine;

class Share {
 public:
  class Backend {
   public:
    virtual ~Backend() = default;
    // Shares the file: where it went on this device ("" when nowhere to say), or what failed.
    virtual Result<std::filesystem::path> ShareFile(const std::filesystem::path& file) = 0;
  };

  explicit Share(Engine& engine);
  ~Share();

  // Shares `file`: where it went ("" when handed to a share sheet that does not say), or the failure
  // (also logged).
  Result<std::filesystem::path> ShareFile(const std::filesystem::path& file);

  void SetBackend(std::unique_ptr<Backend> backend);

 private:
  std::unique_ptr<Backend> backend_;
};

// The desktop backend. `fallbackFolder` is used when there is no Pictures folder; `openFolder` false
// never starts xdg-open (tests).
std::unique_ptr<Share::Backend> MakeDesktopShareBackend(std::filesystem::path fallbackFolder, bool openFolder = true);

// The user's Pictures folder: `xdg-user-dir PICTURES` when that names an existing folder other than
// HOME, else ~/Pictures when it exists, else "".
std::filesystem::path UserPicturesFolder();

}  // namespace engine
