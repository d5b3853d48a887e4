// FileChooser: lets the player pick one picture (PNG, JPEG) or puzzle file (".prismora") of the device.
//
// The choice is asynchronous: `ChoosePictureFile(engine, done)` returns at once and `done` is called
// later on the main thread, from a frame, with
//   - the chosen file's absolute local path,
//   - std::nullopt when the player cancelled (nothing to say to them),
//   - a failure whose message says why no file could be chosen (log it; show it when it matters).
// A second call while a choice is open fails at once ("A file chooser is already open").
//
// Backends are tried in order until one takes the request: on the desktop the xdg-desktop-portal
// FileChooser over the session D-Bus (the desktop's own dialog, polled once a frame), then the
// fallback the game installs (the in-game chooser of the Pictures folder, ui/). A phone port installs
// its photo picker as the first backend. An engine service: `engine.Service<FileChooser>()`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace engine {

class Engine;

// The chosen file, or nullopt when cancelled; a failure when no file could be chosen.
using ChosenFile = Result<std::optional<std::filesystem::path>>;
using ChosenFileCallback = std::function<void(ChosenFile)>;

// What the chooser offers: its title and the file kinds (by extension, lower case, with the dot).
struct FileChooserRequest {
  std::string title;
  std::vector<std::string> extensions;
  std::string parentWindow;  // the game's window for the desktop's dialog ("x11:<id>"), or ""
};

// The extensions `ChoosePictureFile` offers: ".png", ".jpg", ".jpeg", ".prismora".
const std::vector<std::string>& PictureFileExtensions();

class FileChooser {
 public:
  class Backend {
   public:
    virtual ~Backend() = default;
    // Starts a choice. A failure means this backend cannot choose here (no portal, no bus): the next
    // backend is asked. On success `done` is called exactly once later, from Poll or from the
    // backend's own frame code, never from inside Begin.
    virtual Status Begin(const FileChooserRequest& request, ChosenFileCallback done) = 0;
    // Once a frame while a choice is open.
    virtual void Poll() {}
  };

  explicit FileChooser(Engine& engine);
  ~FileChooser();
  FileChooser(const FileChooser&) = delete;
  FileChooser& operator=(const FileChooser&) = delete;

  void Choose(const FileChooserRequest& request, ChosenFileCallback done);
  bool IsOpen() const { return open_; }

  // The first backend (the portal on the desktop; a phone's picker). Null leaves only the fallback.
  void SetBackend(std::unique_ptr<Backend> backend);
  // The backend used when the first cannot choose (the in-game chooser).
  void SetFallback(std::unique_ptr<Backend> backend);

 private:
  void Replace(std::unique_ptr<Backend>& slot, std::unique_ptr<Backend> backend);

  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Backend> fallback_;
  Engine* engine_;
  uint64_t system_;  // the Input-stage system that polls the open backend
  Backend* active_ = nullptr;
  bool open_ = false;
};

// Opens the chooser for a picture or a puzzle file with the localized title `title`.
void ChoosePictureFile(Engine& engine, const std::string& title, ChosenFileCallback done);

// The desktop portal backend (xdg-desktop-portal's org.freedesktop.portal.FileChooser.OpenFile on the
// session bus). Its Begin fails when there is no session bus or no portal on it.
std::unique_ptr<FileChooser::Backend> MakePortalFileChooserBackend();

// A file:// URI's absolute local path (percent-decoded), or a failure for any other URI.
Result<std::filesystem::path> LocalPathFromFileUri(const std::string& uri);

}  // namespace engine
