// The puzzle's calls into the managers above it: the scene flow, the root manager and analytics.
//
// The puzzle reports to the main scene controller (show the puzzle screen, the running level number),
// to the analytics facade (level finished or closed), and the hint slider finds the puzzle on screen
// through the root manager. The puzzle may not include those managers' headers, so it names what it
// needs here; each manager implements its interface and is registered for it while it lives (it lists
// the interface in its AManager base, core/interface_registry.h). The puzzle finds them with
// `game::Find<...>()`; none registered means the manager does not exist, and the puzzle skips that call
// (no screen to show, level number -1, nothing reported, no current puzzle).
#pragma once

#include <cstdint>
#include <string>

namespace game {

class Prismora;

// The main scene controller, as the puzzle sees it.
class IPuzzleScreen {
 public:
  virtual ~IPuzzleScreen() = default;
  // Shows the puzzle screen (the puzzle has finished appearing).
  virtual void ShowPuzzleUI() = 0;
  // The running level number of the puzzle on screen, -1 for none.
  virtual int CurrentPuzzleIndex() const = 0;
};

// The analytics facade's level report.
class ILevelAnalytics {
 public:
  virtual ~ILevelAnalytics() = default;
  // A level ended: `result` "finished" or "closed", `type` "COLLECTION" or the play condition's name.
  virtual void LevelFinish(int level, const std::string& result, int timeSec, const std::string& type,
                           uint8_t difficulty) = 0;
};

// The root manager's puzzle on screen.
class ICurrentPuzzle {
 public:
  virtual ~ICurrentPuzzle() = default;
  // The puzzle on screen, or null.
  virtual Prismora* CurrentPrismora() const = 0;
};

}  // namespace game
