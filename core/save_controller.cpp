/*
 * Keeps the profile and the packs' progress as JSON text in the preferences store. A profile save
 * replaces its record, while a pack save updates the record in memory and then goes through
 * StorePackProgress as a change, which the store passes to MergePackProgress together with the
 * text it holds. Loads share LoadRecord, which turns missing and unreadable text alike into null.
 * The constructor registers the merger, so it is known before any pack write can name it.
 */
#include "core/save_controller.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/next_puzzle_search.h"
#include "engine/log/log.h"
#include "engine/platform/preferences.h"
#include "engine/serialization/json_serializer.h"

namespace game {

SaveController::SaveController(engine::Preferences& store) : store_(store) {
  // The merger is a static function, so the store's registration holds no pointer to this
  // controller.
  store_.SetMerger(std::string(kPackProgressMerger), &MergePackProgress);
}

bool SaveController::SaveUserProfileData(const UserProfileData& uProfileData) {
  return store_.SetString(USER_PROFILE_DATA, engine::JsonSerializer::ToJson(uProfileData));
}

std::shared_ptr<UserProfileData> SaveController::LoadUserProfileData() {
  return LoadRecord<UserProfileData>(USER_PROFILE_DATA);
}

bool SaveController::SaveSolvedPuzzle(UserProgress& progress, const PrismoraInfo& puzzleInfo, uint8_t difficulty,
                                      const engine::SharedString& packToSave) {
  const engine::SharedString& packUID = packToSave.IsNoneOrEmpty() ? puzzleInfo.packUID : packToSave;
  std::shared_ptr<PackProgress> packProgress = progress.GetPackProgress(packUID);
  // The new record joins `progress.packs` and is filled in through the same shared pointer, so the
  // caller's progress shows the solve without a reload.
  if (!packProgress) {
    packProgress = std::make_shared<PackProgress>();
    packProgress->packUID = packUID;
    packProgress->puzzles = MakeRecordList<PuzzleProgress>();
    packProgress->adsWatched = 0;
    if (!progress.packs) progress.packs = MakeRecordList<PackProgress>();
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
  // Overwrites even a higher difficulty. Naming the puzzle as solved makes the merge do the same:
  // with 3 stored and 1 solved now, the result is 1, where the rule for other puzzles would keep
  // 3.
  entry->difficulty = difficulty;
  StorePackProgress(*packProgress, puzzleInfo.puzzleUID, 0);
  return isNew;
}

int SaveController::SaveWatchedAds(const std::shared_ptr<PackProgress>& packProgress) {
  if (!packProgress) return 0;
  // The ad is counted in memory and also passed on as 1, so the merge can add it to a stored count
  // that is further ahead. The value returned is the count in memory, which the merged one may
  // exceed.
  packProgress->adsWatched += 1;
  StorePackProgress(*packProgress, {}, 1);
  return packProgress->adsWatched;
}

std::shared_ptr<PackProgress> SaveController::LoadPackProgress(const std::string& packUID) {
  return LoadRecord<PackProgress>(packUID);
}

bool SaveController::IsPackStored(const std::string& packUID) const { return !store_.IsPending(packUID); }

void SaveController::StorePackProgress(const PackProgress& packProgress, const engine::SharedString& solved,
                                       int adsAdded) {
  nlohmann::json change;
  // Parsed back so that the record nests as an object instead of a quoted string; the merger reads
  // it with at("record").dump().
  change["record"] = nlohmann::json::parse(engine::JsonSerializer::ToJson(packProgress));
  change["solved"] = solved.IsNoneOrEmpty() ? std::string() : solved.Str();
  change["adsAdded"] = adsAdded;
  // With the replace handler, invalid UTF-8 comes out as U+FFFD instead of making dump throw.
  store_.MergeString(packProgress.packUID.Str(), change.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                     kPackProgressMerger);
}

std::string SaveController::MergePackProgress(const std::optional<std::string>& stored, std::string_view change) {
  // Malformed text gives a discarded value here, and at("record") then throws on it, so it ends in
  // the same catch as a missing field.
  const nlohmann::json parsed = nlohmann::json::parse(change, nullptr, /*allow_exceptions=*/false);
  PackProgress mine;
  std::string solved;
  int64_t adsAdded = 0;
  try {
    mine = engine::JsonSerializer::FromJson<PackProgress>(parsed.at("record").dump());
    solved = parsed.value("solved", std::string());
    adsAdded = parsed.value("adsAdded", int64_t{0});
  } catch (const std::exception&) {
    // Not a change this controller wrote: what is stored stays as it is.
    return stored.value_or(std::string());
  }
  // Starting from the stored record keeps the puzzles that only the store knows.
  auto merged = std::make_shared<PackProgress>();
  if (stored && !stored->empty()) {
    try {
      *merged = engine::JsonSerializer::FromJson<PackProgress>(*stored);
    } catch (const engine::JsonError&) {
      *merged = PackProgress{};  // unreadable (kept aside as "<key>.broken" when it was loaded): replaced
    }
  }
  const int64_t storedAds = merged->adsWatched;
  merged->packUID = mine.packUID;
  if (!merged->puzzles) merged->puzzles = MakeRecordList<PuzzleProgress>();
  if (mine.puzzles) {
    for (const std::shared_ptr<PuzzleProgress>& entry : *mine.puzzles) {
      if (!entry) continue;
      std::shared_ptr<PuzzleProgress> held = FindPuzzleProgress(merged, entry->puzzleUID);
      if (!held) {
        merged->puzzles->Add(std::make_shared<PuzzleProgress>(*entry));
      } else if (entry->puzzleUID.Str() == solved) {
        held->difficulty = entry->difficulty;  // this solve is the latest
      } else {
        held->difficulty = std::max(held->difficulty, entry->difficulty);
      }
    }
  }
  // With 5 stored, 4 in the record and 1 added, this is max(4, 6) = 6. A solve adds 0, so the
  // larger count stays. The sum is 64-bit, so a stored count near the 32-bit limit is clamped
  // instead of overflowing.
  const int64_t ads = std::max<int64_t>(mine.adsWatched, storedAds + adsAdded);
  merged->adsWatched = static_cast<int32_t>(std::clamp<int64_t>(ads, 0, std::numeric_limits<int32_t>::max()));
  return engine::JsonSerializer::ToJson(*merged);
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
    // Only the copy is written here; the unreadable text also stays under its own key until a save
    // replaces it.
    store_.SetString(brokenKey, text);
    return nullptr;
  }
}

}  // namespace game
