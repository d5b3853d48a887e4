/*
 * Collects files from the inbox handler and the platform's drop queue into one waiting list, then
 * takes in at most one per frame at the frame's end. Both lambdas share ownership of the list, so
 * it lives as long as either is installed. Files wait in order of arrival until the configuration
 * can accept them.
 */
#include "game/own_files.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <system_error>

#include "content/config_manager.h"
#include "content/own_puzzles.h"
#include "engine/log/log.h"
#include "engine/platform/file_inbox.h"

namespace game {

namespace {

struct HandedFile {
  std::filesystem::path path;
  bool fromInbox = false;  // the game's own copy: removed once taken in
};

// Files dropped by the player are left where they are. A failed removal is ignored through the
// error code instead of throwing.
void RemoveCopy(const HandedFile& file) {
  if (!file.fromInbox) return;
  std::error_code ec;
  std::filesystem::remove(file.path, ec);
}

}  // namespace

void StartOwnFiles(engine::Engine& engine) {
  auto waiting = std::make_shared<std::deque<HandedFile>>();
  engine.Service<engine::FileInbox>().SetHandler([waiting](const std::filesystem::path& file) {
    waiting->push_back({file, true});
  });
  engine.AddSystem(engine::FrameStage::FrameEnd, [waiting](engine::Engine& e) {
    while (std::optional<std::filesystem::path> dropped = e.GetPlatform().TakeDroppedFile()) {
      waiting->push_back({*dropped, false});
    }
    if (waiting->empty() || !ConfigManager::Exist()) return;
    ConfigManager& config = ConfigManager::Instance();
    // Nothing has been popped yet, so the file keeps its place while the store is missing or
    // another picture is being cut.
    if (!config.OwnPuzzleStore || config.RunningPictureCut) return;
    // Copied, not referenced, because the pop destroys the front element and the callback below
    // needs the file later.
    const HandedFile file = waiting->front();
    waiting->pop_front();
    if (file.path.extension() == kPuzzleFileExtension) {
      (void)config.ImportPuzzleFile(file.path);
      // The import result is discarded, so the inbox copy goes even when the import failed.
      RemoveCopy(file);
      return;
    }
    // The copy must outlast the cut, so its removal is left to the completion callback, whatever
    // the result; a refused picture is cleaned up right here.
    if (!config.AddPicture(file.path, [file](const engine::Result<std::string>&) { RemoveCopy(file); })) {
      engine::Log::Warning("The picture " + file.path.string() + " cannot be cut now");
      RemoveCopy(file);
    }
  });
}

}  // namespace game
