/*
 * Scans one pack's progress linearly; the next-puzzle search takes any returned entry as solved,
 * without reading its contents.
 */
#include "core/next_puzzle_search.h"

namespace game {

std::shared_ptr<PuzzleProgress> FindPuzzleProgress(const std::shared_ptr<PackProgress>& packProgress,
                                                   const engine::SharedString& puzzleUID) {
  if (!packProgress || !packProgress->puzzles) return nullptr;
  for (const auto& entry : *packProgress->puzzles) {
    // Null entries are skipped; among duplicates the earliest wins.
    if (entry && entry->puzzleUID == puzzleUID) return entry;
  }
  return nullptr;
}

}  // namespace game
