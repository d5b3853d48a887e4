/*
 * Holds the one PuzzleLinks object, built on the first Get call.
 */
#include "puzzle/puzzle_links.h"

namespace game {

PuzzleLinks& PuzzleLinks::Get() {
  static PuzzleLinks links;
  return links;
}

}  // namespace game
