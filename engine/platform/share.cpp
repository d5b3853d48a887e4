/*
 * Copies a file under a time-stamped name into a folder the user can find, behind a backend that
 * can be replaced. Share::ShareFile passes the path to the backend it owns; the desktop one reads
 * the file, picks a folder, finds a free name and writes the copy, and the new path travels back
 * in the Result. The desktop backend only returns its failures, and Share logs them.
 */
#include "engine/platform/share.h"

#include <cstdlib>
#include <utility>

#include "engine/core/engine.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/desktop_process.h"

namespace engine {

namespace {

class DesktopShareBackend : public Share::Backend {
 public:
  DesktopShareBackend(std::filesystem::path fallbackFolder, bool openFolder)
      : fallbackFolder_(std::move(fallbackFolder)), openFolder_(openFolder) {}

  Result<std::filesystem::path> ShareFile(const std::filesystem::path& file) override {
    // The source is read in full before a folder is chosen, so an unreadable file leaves nothing
    // behind.
    Result<std::vector<uint8_t>> read = ReadWholeFile(file);
    if (!read.Ok()) return Failure(read.Error());
    std::filesystem::path folder = UserPicturesFolder();
    if (folder.empty()) folder = fallbackFolder_;
    std::string stem = "prismora-" + FileTimeStamp();
    std::string extension = file.extension().string();
    std::filesystem::path target = folder / (stem + extension);
    std::error_code ec;
    // A taken name gets a counter starting at 2: stem.png, then stem-2.png, then stem-3.png. If
    // the existence check itself fails it yields false, which ends the loop and leaves the write
    // to report the trouble.
    for (int n = 2; std::filesystem::exists(target, ec); ++n) {
      target = folder / (stem + "-" + std::to_string(n) + extension);
    }
    ENGINE_RETURN_IF_FAILED(WriteFileAtomically(target, std::span<const uint8_t>(*read)));
    // The copy is already written here, and the outcome of opening the folder does not affect the
    // result.
    if (openFolder_ && desktop::HasDesktopSession()) desktop::StartDetached({"xdg-open", folder.string()});
    return target;
  }

 private:
  std::filesystem::path fallbackFolder_;
  bool openFolder_;
};

}  // namespace

std::filesystem::path UserPicturesFolder() {
  const char* homeValue = std::getenv("HOME");
  // An unset and an empty HOME both become an empty path, which skips the ~/Pictures attempt
  // below.
  std::filesystem::path home = homeValue && *homeValue ? homeValue : "";
  std::error_code ec;
  if (std::optional<std::string> output = desktop::RunForOutput({"xdg-user-dir", "PICTURES"})) {
    std::string line = output->substr(0, output->find('\n'));
    std::filesystem::path folder = line;
    // xdg-user-dir answers HOME itself when no Pictures folder is configured.
    if (!line.empty() && folder.is_absolute() && folder != home && std::filesystem::is_directory(folder, ec)) {
      return folder;
    }
  }
  if (!home.empty() && std::filesystem::is_directory(home / "Pictures", ec)) return home / "Pictures";
  return {};
}

std::unique_ptr<Share::Backend> MakeDesktopShareBackend(std::filesystem::path fallbackFolder, bool openFolder) {
  return std::make_unique<DesktopShareBackend>(std::move(fallbackFolder), openFolder);
}

Share::Share(Engine& engine) : backend_(MakeDesktopShareBackend(engine.Service<DataFolders>().PersistentDataPath())) {}

Share::~Share() = default;

Result<std::filesystem::path> Share::ShareFile(const std::filesystem::path& file) {
  if (!backend_) return Failure("no share sheet");
  Result<std::filesystem::path> saved = backend_->ShareFile(file);
  if (!saved) {
    Log::Error("Cannot share " + file.string() + ": " + saved.Error());
    return saved;
  }
  // An empty path is still a success: the backend has no location to report.
  if (!saved->empty()) Log::Info("Saved the shared picture to " + saved->string());
  return saved;
}

void Share::SetBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }

}  // namespace engine
