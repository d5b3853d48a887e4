// The player's records: the profile (UserProfileData) and the progress (UserProgress, assembled in
// memory from one stored PackProgress per pack, each listing its solved PuzzleProgress entries).
// These live in the preferences store as JSON; they are not part of any settings stream.
#pragma once

#include "settings/records/record_types.h"

namespace game {

struct UserProfileData {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.UserProfile.UserProfileData";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  int64_t id = 0;                 // always created as 0
  engine::SharedString password;  // always created as none (stored as "")

  UserProfileData() = default;
  UserProfileData(int64_t profileId, engine::SharedString profilePassword)
      : id(profileId), password(std::move(profilePassword)) {}

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("id", self.id);
    v("password", self.password);
  }
};

struct PuzzleProgress {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.UserProfile.PuzzleProgress";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  engine::SharedString puzzleUID;  // the solved puzzle
  uint8_t difficulty = 0;          // of the latest solve: 0 easy, 1 medium, 2 hard

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("puzzleUID", self.puzzleUID);
    v("difficulty", self.difficulty);
  }
};

struct PackProgress {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.UserProfile.PackProgress";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  engine::SharedString packUID;        // key the progress is stored under
  RecordList<PuzzleProgress> puzzles;  // one entry per solved puzzle, in the order first solved
  int32_t adsWatched = 0;              // rewarded ads watched for this (nested) pack

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("packUID", self.packUID);
    v("puzzles", self.puzzles);
    v("adsWatched", self.adsWatched);
  }
};

struct UserProgress {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.UserProfile.UserProgress";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  RecordList<PackProgress> packs;  // one entry per pack with progress, in load order

  // The first entry whose packUID equals `uid`; null when there is none or `packs` is none. Null list
  // elements are skipped.
  std::shared_ptr<PackProgress> GetPackProgress(const engine::SharedString& uid) const;
  // Sum of the puzzles counts of all entries (a null entry or a none list counts 0); 0 when `packs` is
  // none. A puzzle stored under two packs counts twice.
  int GetSolvedAmount() const;

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("packs", self.packs);
  }
};

}  // namespace game
