// PuzzleLinks: the puzzle's calls into the scene flow, the root manager and analytics.
//
// The puzzle reports to the main scene controller (show the puzzle screen, the running level number),
// to the analytics facade (level finished or closed) and is found by the hint slider through the root
// manager's current puzzle. Those managers are built elsewhere; they fill these links while they live
// and clear them when they go. An empty link means the manager does not exist: the puzzle then skips
// that call (no screen to show, level number -1, nothing reported), which is also what the puzzle
// does without them in the running game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace game {

class Prismora;

struct PuzzleLinks {
  // Main scene controller: shows the puzzle screen.
  std::function<void()> showPuzzleUI;
  // Main scene controller: the running level number, -1 for none.
  std::function<int()> currentPuzzleIndex;
  // Analytics: LevelFinish(level, result, timeSec, type, difficulty).
  std::function<void(int level, const std::string& result, int timeSec, const std::string& type, uint8_t difficulty)>
      levelFinish;
  // Root manager: the puzzle on screen, or null.
  std::function<Prismora*()> currentPrismora;

  // The one set of links of the game.
  static PuzzleLinks& Get();
};

}  // namespace game
