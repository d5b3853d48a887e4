// The pack records: PuzzlePackInfo (one per pack file) with its PrismoraInfo puzzles, each tuned per
// difficulty by PuzzleDifficulty and optionally displaced by PuzzleSetup.
#pragma once

#include "settings/records/base_settings.h"
#include "settings/records/float_triple.h"
#include "settings/records/puzzle_enums.h"
#include "settings/records/record_types.h"

namespace game {

// Tuning of one difficulty of a puzzle.
struct PuzzleDifficulty {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.Puzzles.PuzzleDifficulty";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  uint16_t solutionCount = 0;  // equivalent roll positions over a full turn; 0 any roll; 1, 2 mean 3
  float rotationDumpCoef = 0;  // damping of the pieces' roll; must be greater than 1
  std::shared_ptr<FloatTriple> solutionPrecision;  // tolerances in degrees about x, y, z
  std::shared_ptr<FloatTriple> initialPosition;    // start Euler angles; null means random

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("solutionCount", self.solutionCount);
    v("rotationDumpCoef", self.rotationDumpCoef);
    v("solutionPrecision", self.solutionPrecision);
    v("initialPosition", self.initialPosition);
  }
};

// Depth displacement of a puzzle's pieces.
struct PuzzleSetup {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.Puzzles.PuzzleSetup";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  float magicNumber = 0;  // carried, not read
  PolygonDisplacementRange polygonDisplacementRange = PolygonDisplacementRange::AVERAGE;
  PolygonDisplacementVolume polygonDisplacementVolume = PolygonDisplacementVolume::CUBE;

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("magicNumber", self.magicNumber);
    v("polygonDisplacementRange", self.polygonDisplacementRange);
    v("polygonDisplacementVolume", self.polygonDisplacementVolume);
  }
};

// One puzzle.
struct PrismoraInfo {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.Puzzles.PrismoraInfo";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  engine::SharedString packUID;    // asset bundle holding the puzzle's art
  engine::SharedString puzzleUID;  // model name in the bundle, key in the progress
  PuzzlePlayConditions playCond = PuzzlePlayConditions::NOT_AVAILABLE;
  engine::SharedString stickerID;             // carried, not read
  RecordList<PuzzleDifficulty> difficulties;  // indexed by difficulty: 0 easy, 1 medium, 2 hard
  std::shared_ptr<PuzzleSetup> puzzleSetup;   // present: the pieces are displaced
  float messTime = 0;  // seconds before a solution can be detected; negative: from the mess curve

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("packUID", self.packUID);
    v("puzzleUID", self.puzzleUID);
    v("playCond", self.playCond);
    v("stickerID", self.stickerID);
    v("difficulties", self.difficulties);
    v("puzzleSetup", self.puzzleSetup);
    v("messTime", self.messTime);
  }
};

// One pack.
struct PuzzlePackInfo : BaseSettings {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.Puzzles.PuzzlePackInfo";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  engine::SharedString packUID;  // bundle name, progress key
  bool isNested = false;         // a bonus pack shown inside another pack
  PuzzlePlayConditions playCond = PuzzlePlayConditions::NOT_AVAILABLE;
  uint32_t needToUnlock = 0;         // on its own: solved puzzles needed; nested: rewarded ads to watch
  RecordList<PrismoraInfo> puzzles;  // in gallery order
  engine::SharedString nestedPack;   // UID of the nested bonus pack; empty when none
  engine::SharedString background;   // tile background picture when shown nested

  // The first puzzle whose puzzleUID equals `PuzzleUID` (ordinal; none matches none), or null. Null
  // list elements are skipped.
  std::shared_ptr<PrismoraInfo> GetPuzzle(const engine::SharedString& puzzleUID) const;

  PRISMORA_SETTINGS_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("packUID", self.packUID);
    v("isNested", self.isNested);
    v("playCond", self.playCond);
    v("needToUnlock", self.needToUnlock);
    v("puzzles", self.puzzles);
    v("nestedPack", self.nestedPack);
    v("background", self.background);
  }
};

}  // namespace game
