/*
 * Finds a puzzle by linear scan and returns shared ownership of the pack's own record, not a copy.
 */
#include "settings/records/puzzle_pack_info.h"

namespace game {

std::shared_ptr<PrismoraInfo> PuzzlePackInfo::GetPuzzle(const engine::SharedString& puzzleUID) const {
  if (!puzzles) return nullptr;
  for (const auto& puzzle : *puzzles) {
    if (puzzle && puzzle->puzzleUID == puzzleUID) return puzzle;
  }
  return nullptr;
}

}  // namespace game
