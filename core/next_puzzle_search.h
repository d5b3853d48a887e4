// The next-puzzle search: which puzzle the player should be offered after `currentPuzzle`.
//
// It walks the catalogue (the ordered dictionary of pack records) in its order and returns the first
// puzzle after the current one that may be offered and is not solved; without a current puzzle, the
// first such puzzle of the whole catalogue. It never wraps around to the start. On the way:
//   - nested (bonus) packs are never walked on their own; a pack is skipped while it is NOT_AVAILABLE or
//     while fewer puzzles are solved than its `needToUnlock` (64-bit signed comparison);
//   - with `isUseForBonus`, a pack whose nested pack has been opened (its progress records at least the
//     nested record's `needToUnlock` watched ads) offers the nested puzzles too, inserted into its own
//     list at (own count / 4) * 2;
//   - NOT_AVAILABLE puzzles are never offered, ADS puzzles only with `isUseForAds`.
// A puzzle counts as solved when the progress holds an entry for it under the key of the pack being
// walked. The bonus puzzles inserted from a nested pack are also looked up under the nested pack's own
// UID: the gallery stores a bonus solve there, and looked up under the parent's key alone such a
// puzzle would be offered again and again after it was solved.
//
// `PackDict` is any ordered range of (key, std::shared_ptr<PuzzlePackInfo>) pairs: the configuration
// manager's dictionary in the game, a plain vector of pairs in tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "settings/records/puzzle_pack_info.h"
#include "settings/records/user_profile.h"

namespace game {

// The entry of `puzzleUID` in `packProgress`, or null (also for a null pack or list).
std::shared_ptr<PuzzleProgress> FindPuzzleProgress(const std::shared_ptr<PackProgress>& packProgress,
                                                   const engine::SharedString& puzzleUID);

namespace next_puzzle_detail {

struct Candidate {
  std::shared_ptr<PrismoraInfo> puzzle;
  // Set for a bonus puzzle inserted from the nested pack: its solves are stored under this UID.
  const engine::SharedString* bonusPackUID = nullptr;
};

template <class PackDict>
std::shared_ptr<PuzzlePackInfo> FindPack(const PackDict& packs, const engine::SharedString& key) {
  for (const auto& [packKey, pack] : packs) {
    if (packKey == key) return pack;
  }
  return nullptr;
}

// The pack's own puzzles, with the open nested pack's puzzles inserted when asked for.
template <class PackDict>
std::vector<Candidate> BuildCandidates(const PackDict& packs, const PuzzlePackInfo& pack, const UserProgress& progress,
                                       bool isUseForBonus) {
  std::vector<Candidate> candidates;
  if (pack.puzzles) {
    for (const auto& puzzle : *pack.puzzles) candidates.push_back({puzzle, nullptr});
  }
  if (!isUseForBonus || pack.nestedPack.IsNoneOrEmpty()) return candidates;
  const std::shared_ptr<PuzzlePackInfo> nested = FindPack(packs, pack.nestedPack);
  if (!nested) return candidates;
  const std::shared_ptr<PackProgress> nestedProgress = progress.GetPackProgress(nested->packUID);
  if (!nestedProgress ||
      static_cast<int64_t>(nestedProgress->adsWatched) < static_cast<int64_t>(nested->needToUnlock)) {
    return candidates;
  }
  if (!nested->puzzles) return candidates;
  const auto at = static_cast<std::ptrdiff_t>(pack.puzzles ? (pack.puzzles->Count() / 4) * 2 : 0);
  std::vector<Candidate> bonus;
  for (const auto& puzzle : *nested->puzzles) bonus.push_back({puzzle, &nested->packUID});
  candidates.insert(candidates.begin() + at, bonus.begin(), bonus.end());
  return candidates;
}

}  // namespace next_puzzle_detail

template <class PackDict>
std::shared_ptr<PrismoraInfo> FindNextNotSolvedPuzzle(const PackDict& packs, const UserProgress& progress,
                                                      int numSolvedPuzzles, const PrismoraInfo* currentPuzzle,
                                                      bool isUseForAds, bool isUseForBonus) {
  using namespace next_puzzle_detail;
  const int64_t solved = numSolvedPuzzles;
  bool packReached = currentPuzzle == nullptr;
  bool puzzlePassed = packReached;
  for (const auto& [key, pack] : packs) {
    if (!pack || pack->isNested) continue;
    if (!packReached) {
      packReached = key == currentPuzzle->packUID || pack->nestedPack == currentPuzzle->packUID;
      if (!packReached) continue;
    }
    if (pack->playCond == PuzzlePlayConditions::NOT_AVAILABLE) continue;
    if (solved < static_cast<int64_t>(pack->needToUnlock)) continue;
    for (const Candidate& candidate : BuildCandidates(packs, *pack, progress, isUseForBonus)) {
      const std::shared_ptr<PrismoraInfo>& puzzle = candidate.puzzle;
      if (!puzzle) continue;
      if (!puzzlePassed) {
        puzzlePassed = puzzle->puzzleUID == currentPuzzle->puzzleUID;
        continue;
      }
      if (puzzle->playCond == PuzzlePlayConditions::NOT_AVAILABLE) continue;
      if (puzzle->playCond == PuzzlePlayConditions::ADS && !isUseForAds) continue;
      if (FindPuzzleProgress(progress.GetPackProgress(key), puzzle->puzzleUID)) continue;
      if (candidate.bonusPackUID &&
          FindPuzzleProgress(progress.GetPackProgress(*candidate.bonusPackUID), puzzle->puzzleUID)) {
        continue;
      }
      return puzzle;
    }
  }
  return nullptr;
}

}  // namespace game
