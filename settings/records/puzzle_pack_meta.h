// PuzzlePackMeta: a pack's entry in the settings index: its UID (also its file name), the md5 string of
// the pack record's binary serialization and the pack's play condition.
#pragma once

#include "settings/records/puzzle_enums.h"
#include "settings/records/record_types.h"

namespace game {

struct PuzzlePackMeta {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.Puzzles.PuzzlePackMeta";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  engine::SharedString packUID;
  engine::SharedString md5;
  PuzzlePlayConditions condition = PuzzlePlayConditions::NOT_AVAILABLE;

  PuzzlePackMeta() = default;
  PuzzlePackMeta(engine::SharedString uid, engine::SharedString packMd5, PuzzlePlayConditions playCondition)
      : packUID(std::move(uid)), md5(std::move(packMd5)), condition(playCondition) {}

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("packUID", self.packUID);
    v("md5", self.md5);
    v("condition", self.condition);
  }
};

}  // namespace game
