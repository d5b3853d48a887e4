// The player's own puzzles: pictures cut into puzzles in the game, and puzzle files opened by it.
//
// Each is stored as "<data>/my_pictures/<puzzleUID>.prismora", the same file `--export-puzzle` writes
// (content/puzzle_file.h), written under a ".part" name and renamed once whole, so a run killed during
// a cut or an import leaves no half puzzle behind (a stale ".part" is removed at the next load). They
// form the pack "pack_mine" ("My pictures"), built in memory after the shipped packs; a stored file that
// cannot be read is skipped with one log line.
//
// A picture's puzzle is named "mine_<8 hex digits of the MD5 of the picture file>", so adding the same
// picture twice finds the puzzle already there. The cut (`CutPicture`) reads the file, decodes it (PNG
// or JPEG, the picture limits holding), reduces it and cuts it with authoring/puzzle_maker.h; it touches
// nothing global and runs on a worker thread (`PictureCutJob`) with its progress and a stop request.
// A refused picture fails with a message "<SID>: <why>": the SID of the player's text (the locale
// tables) and the detail for the log.
#pragma once

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "authoring/photo_cut.h"
#include "authoring/puzzle_maker.h"
#include "content/puzzle_file.h"
#include "engine/assets/asset_resolver.h"
#include "engine/core/result.h"
#include "settings/records/puzzle_pack_info.h"

namespace game {

inline constexpr std::string_view kOwnPack = "pack_mine";
inline constexpr std::string_view kOwnFolder = "my_pictures";
// Pieces a picture is cut into: the photo cut's (authoring/photo_cut.h).
inline constexpr int kOwnPuzzlePieces = kPhotoCutPieces;

// The refusals' texts (both locale tables).
namespace own_sids {
inline constexpr std::string_view kNotAPicture = "SID_PICTURE_NOT_A_PICTURE";
inline constexpr std::string_view kTooLarge = "SID_PICTURE_TOO_LARGE";
inline constexpr std::string_view kUnreadable = "SID_PICTURE_UNREADABLE";
inline constexpr std::string_view kNothingToCut = "SID_PICTURE_NOTHING_TO_CUT";
inline constexpr std::string_view kNotAPuzzleFile = "SID_PUZZLE_FILE_REFUSED";
inline constexpr std::string_view kNotStored = "SID_PUZZLE_NOT_STORED";
}  // namespace own_sids

// The SID and the detail of a refusal's message ("<SID>: <why>"); an empty SID when it has none.
std::pair<std::string, std::string> SplitRefusal(const std::string& message);

// Cuts the picture file `path` into a puzzle file's content tuned as `tuning` (its difficulties and
// setup). Progress is reported on the calling thread; `kCutStopped` when asked to stop.
engine::Result<PuzzleFileContent> CutPicture(const std::filesystem::path& path, const PrismoraInfo& tuning,
                                             const CutProgress& progress = {}, int pieces = kOwnPuzzlePieces);

// A cut on a worker thread, polled by the main thread once a frame. Where the platform has no threads
// (the browser), the cut is one job of engine::WorkerJobs and runs whole in the spare time of a frame.
class PictureCutJob {
 public:
  PictureCutJob(std::filesystem::path path, PrismoraInfo tuning, int pieces = kOwnPuzzlePieces);
  ~PictureCutJob();  // asks the worker to stop and waits for it
  PictureCutJob(const PictureCutJob&) = delete;
  PictureCutJob& operator=(const PictureCutJob&) = delete;

  float Progress() const { return progress_.load(); }
  bool IsDone() const;
  // Waits until the worker is done (for tests and the shutdown); without threads, runs the cut here.
  void Wait() const;
  void Cancel() { stop_.request_stop(); }
  // The result once IsDone (waits otherwise); once only.
  engine::Result<PuzzleFileContent> Take();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::atomic<float> progress_{0.0f};
  std::promise<engine::Result<PuzzleFileContent>> promise_;
  std::future<engine::Result<PuzzleFileContent>> result_;
  std::stop_source stop_;
  std::thread worker_;  // unused where the platform has no threads (the cut is a queued job there)
};

class OwnPuzzles {
 public:
  // `dataDir` is the data folder; `materials` answers the four puzzle materials (the shipped bundle).
  OwnPuzzles(const std::filesystem::path& dataDir, std::shared_ptr<const engine::AssetResolver> materials);

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path FileOf(std::string_view uid) const;

  // Reads every stored file (again); the damaged are skipped, one log line each.
  void Load();
  const std::vector<PuzzleFile>& Puzzles() const { return puzzles_; }
  const PuzzleFile* Find(std::string_view uid) const;
  // The pack record of the puzzles, in the order they were added (oldest first).
  std::shared_ptr<PuzzlePackInfo> Pack() const;

  // Stores a cut puzzle; its UID (the one already stored when the same picture was added before).
  engine::Result<std::string> Store(const PuzzleFileContent& content);
  // Checks and copies a puzzle file into the store; its UID.
  engine::Result<std::string> Import(const std::filesystem::path& file);
  // Deletes a stored puzzle (its progress is the caller's).
  engine::Status Remove(std::string_view uid);

 private:
  engine::Result<PuzzleFile> Read(const std::filesystem::path& file, std::vector<uint8_t> bytes) const;
  engine::Status WriteAtomically(std::string_view uid, const std::vector<uint8_t>& bytes) const;

  std::filesystem::path folder_;
  std::shared_ptr<const engine::AssetResolver> materials_;
  std::vector<PuzzleFile> puzzles_;
};

// The pack whose puzzles tune the player's own (their difficulties and setup) and whose bundle holds
// the four puzzle materials.
inline constexpr std::string_view kOwnPuzzleModelPack = "pack_0";

// The store of the data folder `dataDir`, its materials from the shipped content `contentDir`, loaded.
engine::Result<std::unique_ptr<OwnPuzzles>> OpenOwnPuzzles(const std::filesystem::path& dataDir,
                                                           const std::filesystem::path& contentDir);
// The tuning a picture's puzzle gets: that of the model pack's first puzzle offered.
engine::Result<PrismoraInfo> OwnPuzzleTuning(const std::filesystem::path& contentDir);

}  // namespace game
