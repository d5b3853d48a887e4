/*
 * Cuts a player's picture into a puzzle and keeps such puzzles both as files in one folder and
 * parsed in memory. CutPicture does the whole cut in one call; PictureCutJob runs it on a thread,
 * or as a queued job where there are no worker threads, and passes the result through a future.
 * Store and Import take different input but keep one order: parse, write the file, then add to
 * puzzles_. So a failure at any step leaves the list as it was. Load rebuilds that list from the
 * folder.
 */
#include "content/own_puzzles.h"

#include <algorithm>
#include <system_error>

#include "authoring/photo_cut.h"
#include "authoring/picture.h"
#include "engine/assets/bundle.h"
#include "engine/core/worker_jobs.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"
#include "settings/md5_utils.h"
#include "settings/shipped_stream.h"

namespace game {

namespace {

engine::Failure Refusal(std::string_view sid, const std::string& why) {
  return engine::Failure(std::string(sid) + ": " + why);
}

// The seed of a picture's cut: from its UID, so the same picture always gives the same puzzle.
uint32_t SeedOf(std::string_view hex) {
  // Unsigned arithmetic wraps at 32 bits, which is well defined. For "ab" the steps give 97, then
  // 97 * 31 + 98 = 3105. Another formula would cut the same picture differently.
  uint32_t seed = 0;
  for (const char c : hex) seed = seed * 31u + static_cast<uint8_t>(c);
  return seed;
}

}  // namespace

std::pair<std::string, std::string> SplitRefusal(const std::string& message) {
  // The first separator counts: "SID_X: a: b" splits into "SID_X" and "a: b". A message without
  // the prefix comes back whole with an empty id.
  const size_t colon = message.find(": ");
  if (message.starts_with("SID_") && colon != std::string::npos) {
    return {message.substr(0, colon), message.substr(colon + 2)};
  }
  return {std::string(), message};
}

engine::Result<PuzzleFileContent> CutPicture(const std::filesystem::path& path, const PrismoraInfo& tuning,
                                             const CutProgress& progress, int pieces) {
  const std::string name = path.filename().string();
  auto bytes = engine::ReadWholeFile(path, kMaxPictureFileBytes);
  if (!bytes) return Refusal(own_sids::kUnreadable, bytes.Error());
  // The format is judged by the file's bytes, so a wrong extension does not matter.
  if (DetectPictureFormat(*bytes) == PictureFormat::Unknown) {
    return Refusal(own_sids::kNotAPicture, name + " is not a PNG or JPEG picture");
  }
  // Done before decoding, so a picture with too many pixels is refused before memory is spent on
  // them.
  if (const engine::Status fits = engine::CheckPictureBeforeDecode(*bytes, kMaxPicturePixels); !fits) {
    return Refusal(own_sids::kTooLarge, name + ": " + fits.Error());
  }
  progress.Report(0.05f);
  if (progress.Stopped()) return engine::Failure(std::string(kCutStopped));
  // Made from the file's bytes, so a renamed copy of a picture gets the same UID. It has to be
  // computed before the bytes are released below.
  const std::string uid = "mine_" + Md5Utils::GetMD5String(*bytes).substr(0, 8);
  auto picture = DecodePicture(*bytes);
  bytes->clear();
  // clear alone keeps the capacity; this asks for the memory back before the cut needs its own.
  bytes->shrink_to_fit();
  if (!picture) return Refusal(own_sids::kUnreadable, name + ": " + picture.Error());
  progress.Report(0.2f);
  if (progress.Stopped()) return engine::Failure(std::string(kCutStopped));
  // The full picture is dropped right after this, so only the reduced one is held during the cut.
  const Picture reduced = ReducedForCutting(*picture);
  *picture = Picture();
  progress.Report(0.3f);
  MakePuzzleOptions options = PhotoCutOptions();
  options.uid = uid;
  options.pieces = pieces;
  options.seed = SeedOf(uid);
  auto made = MakePuzzle(reduced, options, progress, 0.3f);
  if (!made) {
    // A stop is passed on without a string id, so a caller can tell it from a refusal.
    if (made.Error() == kCutStopped) return engine::Failure(made.Error());
    return Refusal(own_sids::kNothingToCut, name + ": " + made.Error());
  }
  PuzzleFileContent content;
  content.puzzleUID = uid;
  content.title = path.stem().string();
  // The number of pieces the cut really gave, which need not be the number asked for.
  content.pieces = static_cast<int>(made->pieces.size());
  content.templateJson = std::move(made->templateJson);
  content.meshJson = std::move(made->meshJson);
  // The tuning record is copied first and the puzzle's own identity set over it; the other way
  // round the copy would bring back the model puzzle's ids.
  content.record = tuning;
  content.record.puzzleUID = engine::SharedString(uid);
  content.record.packUID = engine::SharedString(std::string(kOwnPack));
  content.record.playCond = PuzzlePlayConditions::FREE;
  return content;
}

// ---- the worker ----

PictureCutJob::PictureCutJob(std::filesystem::path path, PrismoraInfo tuning, int pieces)
    : path_(std::move(path)), result_(promise_.get_future()) {
  // The cut uses this object's path, stop source, progress and promise, so the object must stay
  // alive until it ends. It may run only once, as a second set_value throws. The future is taken
  // from promise_ in the initializer list, so promise_ has to be declared before result_.
  auto cut = [this, tuning = std::move(tuning), pieces] {
    CutProgress progress{stop_.get_token(), [this](float done) { progress_.store(done); }};
    promise_.set_value(CutPicture(path_, tuning, progress, pieces));
  };
  if constexpr (engine::kWorkerThreads) {
    worker_ = std::thread(std::move(cut));
  } else {
    engine::WorkerJobs::Start([cut = std::move(cut)] {
      cut();
      return false;
    });
  }
}

PictureCutJob::~PictureCutJob() {
  // Asked before waiting, so the destructor waits for the next stop check and not for the whole
  // cut.
  stop_.request_stop();
  if constexpr (engine::kWorkerThreads) {
    // Destroying a thread that is still joinable would terminate the program.
    if (worker_.joinable()) worker_.join();
  } else {
    // The queued job points at this object: let it run (it stops at once) before the object goes.
    Wait();
  }
}

void PictureCutJob::Wait() const {
  if constexpr (engine::kWorkerThreads) {
    if (result_.valid()) result_.wait();
  } else {
    // After Take the future is no longer valid and IsDone stays false; the second test is what
    // ends the wait then.
    engine::WorkerJobs::RunUntil([this] { return IsDone() || !result_.valid(); });
  }
}

bool PictureCutJob::IsDone() const {
  // A wait of zero seconds only polls, so this does not block. It is false again once the result
  // has been taken.
  return result_.valid() && result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

engine::Result<PuzzleFileContent> PictureCutJob::Take() {
  // get empties the future, so the result can be had once. Called before the cut is done, get
  // blocks until it is.
  if (!result_.valid()) return engine::Failure("the cut's result was taken already");
  return result_.get();
}

// ---- the store ----

OwnPuzzles::OwnPuzzles(const std::filesystem::path& dataDir, std::shared_ptr<const engine::AssetResolver> materials)
    : folder_(dataDir / kOwnFolder), materials_(std::move(materials)) {}

std::filesystem::path OwnPuzzles::FileOf(std::string_view uid) const {
  return folder_ / (std::string(uid) + std::string(kPuzzleFileExtension));
}

engine::Result<PuzzleFile> OwnPuzzles::Read(const std::filesystem::path& file, std::vector<uint8_t> bytes) const {
  if (!materials_) return engine::Failure("the shipped puzzle materials are missing");
  return ReadPuzzleFile(std::move(bytes), file.string(), std::string(kOwnPack), *materials_);
}

void OwnPuzzles::Load() {
  puzzles_.clear();
  std::error_code ec;
  // No folder means no puzzles yet; the first write creates it.
  if (!std::filesystem::is_directory(folder_, ec)) return;
  struct Found {
    std::filesystem::file_time_type time;
    std::filesystem::path path;
  };
  std::vector<Found> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::filesystem::path& path = entry.path();
    const std::string name = path.filename().string();
    if (name.find(".tmp-") != std::string::npos) {
      // What a run stopped during a write left behind.
      std::filesystem::remove(path, ec);
      continue;
    }
    if (path.extension() != kPuzzleFileExtension || !entry.is_regular_file(ec)) continue;
    found.push_back({entry.last_write_time(ec), path});
  }
  // Directory order is unspecified, so the puzzles are sorted oldest first, with the path deciding
  // between equal times.
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.time != b.time ? a.time < b.time : a.path < b.path; });
  for (const Found& each : found) {
    auto bytes = engine::ReadWholeFile(each.path, kMaxPuzzleFileBytes);
    auto file = bytes ? Read(each.path, std::move(*bytes)) : engine::Result<PuzzleFile>(engine::Failure(bytes.Error()));
    // The name must match because FileOf derives the path from the UID: Remove would look for
    // another file otherwise. The last test keeps each UID in the list once.
    if (!file || each.path.stem().string() != file->puzzleUID || Find(file->puzzleUID)) {
      engine::Log::Warning("Skipped the stored puzzle " + each.path.string() + ": " +
                           (file ? "its name is not its puzzle's" : file.Error()));
      continue;
    }
    puzzles_.push_back(std::move(*file));
  }
}

// The pointer leads into puzzles_, so it holds only until Load, Store, Import or Remove changes
// the list.
const PuzzleFile* OwnPuzzles::Find(std::string_view uid) const {
  for (const PuzzleFile& puzzle : puzzles_) {
    if (puzzle.puzzleUID == uid) return &puzzle;
  }
  return nullptr;
}

// Built anew at each call; a pack handed out earlier does not gain or lose entries later.
std::shared_ptr<PuzzlePackInfo> OwnPuzzles::Pack() const {
  auto pack = std::make_shared<PuzzlePackInfo>();
  pack->packUID = engine::SharedString(std::string(kOwnPack));
  pack->playCond = PuzzlePlayConditions::FREE;
  pack->puzzles = MakeRecordList<PrismoraInfo>();
  for (const PuzzleFile& puzzle : puzzles_) pack->puzzles->Add(puzzle.info);
  return pack;
}

engine::Status OwnPuzzles::WriteAtomically(std::string_view uid, const std::vector<uint8_t>& bytes) const {
  std::error_code ec;
  // An error here is not looked at by itself: without the folder the write below fails and reports
  // it.
  std::filesystem::create_directories(folder_, ec);
  if (const engine::Status written = engine::WriteFileAtomically(FileOf(uid), bytes); !written) {
    return Refusal(own_sids::kNotStored, written.Error());
  }
  return {};
}

engine::Result<std::string> OwnPuzzles::Store(const PuzzleFileContent& content) {
  // A UID already in the list is a success without a write. The UID comes from the picture alone,
  // so the same picture cut into another number of pieces keeps the stored puzzle.
  if (Find(content.puzzleUID)) return content.puzzleUID;
  auto bytes = WritePuzzleFile(content);
  if (!bytes) return Refusal(own_sids::kNotStored, bytes.Error());
  // Read back before it is written, so only a file that Load can parse reaches the folder. The
  // bytes are passed as a copy because the write still needs them.
  auto file = Read(FileOf(content.puzzleUID), *bytes);
  if (!file) return Refusal(own_sids::kNotStored, "the cut puzzle does not read back: " + file.Error());
  ENGINE_RETURN_IF_FAILED(WriteAtomically(content.puzzleUID, *bytes));
  puzzles_.push_back(std::move(*file));
  return content.puzzleUID;
}

engine::Result<std::string> OwnPuzzles::Import(const std::filesystem::path& path) {
  auto bytes = engine::ReadWholeFile(path, kMaxPuzzleFileBytes);
  if (!bytes) return Refusal(own_sids::kNotAPuzzleFile, bytes.Error());
  // Read takes the bytes over, so a copy is kept to store the file exactly as it came.
  const std::vector<uint8_t> copy = *bytes;
  auto file = Read(path, std::move(*bytes));
  if (!file) return Refusal(own_sids::kNotAPuzzleFile, path.string() + ": " + file.Error());
  const std::string uid = file->puzzleUID;
  if (Find(uid)) return uid;
  // Stored under the puzzle's UID whatever the imported file was called, as Load requires.
  ENGINE_RETURN_IF_FAILED(WriteAtomically(uid, copy));
  puzzles_.push_back(std::move(*file));
  return uid;
}

engine::Status OwnPuzzles::Remove(std::string_view uid) {
  const auto it =
      std::find_if(puzzles_.begin(), puzzles_.end(), [&](const PuzzleFile& puzzle) { return puzzle.puzzleUID == uid; });
  if (it == puzzles_.end()) return engine::Failure("no own puzzle " + std::string(uid));
  std::error_code ec;
  // A file that is already gone is no error, so its entry still leaves the list. A real error
  // returns before the erase, and the puzzle stays listed.
  std::filesystem::remove(FileOf(uid), ec);
  if (ec) return engine::Failure("cannot remove " + FileOf(uid).string() + ": " + ec.message());
  puzzles_.erase(it);
  return {};
}

engine::Result<std::unique_ptr<OwnPuzzles>> OpenOwnPuzzles(const std::filesystem::path& dataDir,
                                                           const std::filesystem::path& contentDir) {
  const std::filesystem::path bundlePath = contentDir / "bundles" / kOwnPuzzleModelPack;
  std::shared_ptr<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromFile(bundlePath);
  if (!bundle) return engine::Failure("the bundle " + bundlePath.string() + " cannot be opened");
  // The bundle becomes the store's material source and must be there before Load, since Read
  // refuses each file without it.
  auto store = std::make_unique<OwnPuzzles>(dataDir, std::move(bundle));
  store->Load();
  return store;
}

engine::Result<PrismoraInfo> OwnPuzzleTuning(const std::filesystem::path& contentDir) {
  auto pack = ReadShippedStream<PuzzlePackInfo>(contentDir, std::string(kOwnPuzzleModelPack), "pack");
  if (!pack) return engine::Failure(pack.Error());
  // The stream can read well and still hold no pack or no puzzle list, so both are checked before
  // the loop.
  if (!*pack || !(*pack)->puzzles)
    return engine::Failure("the shipped content has no " + std::string(kOwnPuzzleModelPack));
  for (const auto& puzzle : *(*pack)->puzzles) {
    // The first playable puzzle with exactly three difficulties serves as the model; it is
    // returned by value, so it outlives the pack read here.
    if (puzzle && puzzle->playCond != PuzzlePlayConditions::NOT_AVAILABLE && puzzle->difficulties &&
        puzzle->difficulties->Count() == 3) {
      return *puzzle;
    }
  }
  return engine::Failure("no puzzle of " + std::string(kOwnPuzzleModelPack) + " to tune own puzzles by");
}

}  // namespace game
