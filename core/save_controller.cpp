/*
 * Turns profile and pack progress records into JSON text in the preferences store and back. A
 * solve or a watched ad first changes the pack record in memory, and then that whole record is
 * written under its pack UID. Both loads go through one template, which reads the text, parses it
 * and sets unreadable text aside.
 */
#include "core/save_controller.h"

#include "core/next_puzzle_search.h"
#include "engine/log/log.h"
#include "engine/platform/preferences.h"
#include "engine/serialization/json_serializer.h"

namespace game {

bool SaveController::SaveUserProfileData(const UserProfileData& UProfileData) {
  return store_.SetString(USER_PROFILE_DATA, engine::JsonSerializer::ToJson(UProfileData));
}

std::shared_ptr<UserProfileData> SaveController::LoadUserProfileData() {
  return LoadRecord<UserProfileData>(USER_PROFILE_DATA);
}

bool SaveController::SaveSolvedPuzzle(UserProgress& progress, const PrismoraInfo& puzzleInfo, uint8_t difficulty,
                                      const engine::SharedString& PackToSave) {
  // A non-empty `PackToSave` wins: a puzzle of pack "a" solved with "b" passed is looked up,
  // created and stored under "b" alone.
  const engine::SharedString& packUID = PackToSave.IsNoneOrEmpty() ? puzzleInfo.packUID : PackToSave;
  std::shared_ptr<PackProgress> packProgress = progress.GetPackProgress(packUID);
  if (!packProgress) {
    packProgress = std::make_shared<PackProgress>();
    packProgress->packUID = packUID;
    packProgress->puzzles = MakeRecordList<PuzzleProgress>();
    packProgress->adsWatched = 0;
    if (!progress.packs) progress.packs = MakeRecordList<PackProgress>();
    // The list and the local pointer share one record, so the entry and difficulty set below also
    // show in `progress`.
    progress.packs->Add(packProgress);
  }
  std::shared_ptr<PuzzleProgress> entry = FindPuzzleProgress(packProgress, puzzleInfo.puzzleUID);
  const bool isNew = entry == nullptr;
  if (isNew) {
    entry = std::make_shared<PuzzleProgress>();
    entry->puzzleUID = puzzleInfo.puzzleUID;
    if (!packProgress->puzzles) packProgress->puzzles = MakeRecordList<PuzzleProgress>();
    packProgress->puzzles->Add(entry);
  }
  // Runs for new and existing entries alike: solving again at 0 after a solve at 2 leaves one
  // entry with difficulty 0.
  entry->difficulty = difficulty;
  StorePackProgress(*packProgress);
  return isNew;
}

int SaveController::SaveWatchedAds(const std::shared_ptr<PackProgress>& packProgress) {
  if (!packProgress) return 0;
  packProgress->adsWatched += 1;
  StorePackProgress(*packProgress);
  return packProgress->adsWatched;
}

std::shared_ptr<PackProgress> SaveController::LoadPackProgress(const std::string& packUID) {
  return LoadRecord<PackProgress>(packUID);
}

void SaveController::StorePackProgress(const PackProgress& packProgress) {
  store_.SetString(packProgress.packUID.Str(), engine::JsonSerializer::ToJson(packProgress));
}

template <class T>
std::shared_ptr<T> SaveController::LoadRecord(const std::string& key) {
  const std::string text = store_.GetString(key);
  if (text.empty()) return nullptr;
  try {
    return std::make_shared<T>(engine::JsonSerializer::FromJson<T>(text));
  } catch (const engine::JsonError& error) {
    const std::string brokenKey = key + std::string(kBrokenSuffix);
    engine::Log::Warningf("Stored record '{}' is not readable and is skipped (kept as '{}'): {}", key, brokenKey,
                          error.what());
    // The text under `key` itself stays, so each later load warns and copies again until a save
    // replaces it.
    store_.SetString(brokenKey, text);
    return nullptr;
  }
}

}  // namespace game
