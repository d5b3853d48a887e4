// SaveController: the player's profile and pack progress in the preferences store.
//
// Stored forms (the engine's JSON serializer, compact, members in declaration order):
//   "USER_PROFILE_DATA"   the profile, {"id":0,"password":""}
//   "<packUID>"           that pack's progress,
//                         {"packUID":"pack_0","puzzles":[{"puzzleUID":"fox","difficulty":2}],"adsWatched":0}
// A pack record is written as a merge with what the store holds, inside the write's transaction
// (`MergePackProgress`, registered with the store as "pack progress"): the puzzles are the union of the
// stored and the written record; the puzzle just solved takes the difficulty of this solve (the latest
// solve wins, harder or easier), any other puzzle held by both keeps the higher difficulty; the ad count
// is the larger of the written count and the stored count plus the ads watched now. So a second writer
// of the same store (another game, a write kept while the store was locked and landing later) loses no
// solve of either. The store lands a write at once or keeps it and tries again (see
// engine/platform/preferences.h): `IsPackStored(packUID)` tells when the pack's last write has landed.
//
// A stored record that is not valid JSON (or not the record's shape) is logged as a warning, copied to
// "<key>.broken" for support and read as no record, so it never stops the start-up: a broken profile
// counts as a first run, a broken pack record as a pack without progress (its next save replaces it).
//
// The controller keeps no state of its own besides the store it writes to.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "settings/records/puzzle_pack_info.h"
#include "settings/records/user_profile.h"

namespace engine {
class Preferences;
}

namespace game {

class SaveController {
 public:
  static constexpr const char* USER_PROFILE_DATA = "USER_PROFILE_DATA";
  // Suffix of the key that keeps a copy of a stored record that could not be read.
  static constexpr std::string_view kBrokenSuffix = ".broken";

  // The name the pack-record merger is registered under in the store.
  static constexpr std::string_view kPackProgressMerger = "pack progress";

  // Registers MergePackProgress with `store`.
  explicit SaveController(engine::Preferences& store);

  // Stores the profile under "USER_PROFILE_DATA". False when the store refused the write (logged).
  bool SaveUserProfileData(const UserProfileData& uProfileData);
  // The stored profile; null when absent, empty or unreadable.
  std::shared_ptr<UserProfileData> LoadUserProfileData();

  // Records a solve of `puzzleInfo` at `difficulty` under `PackToSave` (or the puzzle's own packUID when
  // that is none or empty), creating the pack's progress record and the puzzle's entry as needed, and
  // stores the whole pack record. Returns true when a new puzzle entry was created.
  bool SaveSolvedPuzzle(UserProgress& progress, const PrismoraInfo& puzzleInfo, uint8_t difficulty,
                        const engine::SharedString& packToSave);
  // Adds a watched ad to `packProgress` and stores it; returns the new count, 0 (storing nothing) for null.
  int SaveWatchedAds(const std::shared_ptr<PackProgress>& packProgress);

  // The progress stored under `packUID`; null when absent, empty or unreadable.
  std::shared_ptr<PackProgress> LoadPackProgress(const std::string& packUID);
  // True when the last write of the pack's record has landed in the store's file.
  bool IsPackStored(const std::string& packUID) const;

  // The value to store for a pack record: `stored` (what the store holds; nullopt for none) merged with
  // `change`, the writer's record as {"record":{...},"solved":"<puzzleUID or empty>","adsAdded":N}.
  static std::string MergePackProgress(const std::optional<std::string>& stored, std::string_view change);

 private:
  template <class T>
  std::shared_ptr<T> LoadRecord(const std::string& key);
  void StorePackProgress(const PackProgress& packProgress, const engine::SharedString& solved, int adsAdded);

  engine::Preferences& store_;
};

}  // namespace game
