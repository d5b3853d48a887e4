// DailyPuzzleManager: today's puzzle and the player's daily streak in the running game.
//
// The choice itself is core/daily_puzzle.h; this manager gives it its inputs. At start-up
// (`InitializeRoutine`, after the configuration and the bundles) it reads the candidates shipped with the
// game ("DailyCandidates") and the schedule stored in the persistent data folder ("daily_schedule.json"),
// then asks the content server for "Daily/schedule.json" within the start-up's server budget. A schedule
// that reads is stored (atomically) and used at once, also when it arrives after the budget; an answer
// that does not read is logged and the stored one stays. Offline the stored schedule or the rule decides.
//
// A schedule entry is used only for a puzzle the catalogue holds in a pack the player can open (not a pack
// that cannot be played, and not one whose bundle is neither shipped nor downloaded).
//
// The streak (core/daily_streak.h) is kept in the preferences store under "DailyStreak"; `CountSolve`
// counts a solve of the day's puzzle on its date. Dates are the device's local dates (`Now` is the seam
// tests and `--date` replace).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/amanager.h"
#include "core/daily_puzzle.h"
#include "core/daily_streak.h"
#include "engine/core/routine.h"

namespace game {

class DailyPuzzleManager : public AManager<DailyPuzzleManager> {
 public:
  static constexpr std::string_view kStoredMessage = "Daily schedule stored from the server: ";
  static constexpr std::string_view kRefusedMessage = "Daily schedule from the server refused: ";

  // The local wall clock (tests and --date replace it).
  std::function<LocalDateTime()> Now = [] { return LocalNow(); };

  // Reads the shipped candidates and the stored schedule, then fetches the server's within the budget.
  engine::Routine InitializeRoutine();
  // Reads the shipped candidates and the stored schedule (what InitializeRoutine does first).
  void LoadLocal();

  DailyDate Today() const;
  // --date: every manager made from now on takes `date` as today ("none" goes back to the clock).
  static void SetFixedDate(std::optional<DailyDate> date);
  // The puzzle of `date`; none when the game ships no candidates.
  std::optional<DailyEntry> PuzzleOf(DailyDate date) const;
  std::optional<DailyEntry> TodaysPuzzle() const { return PuzzleOf(Today()); }
  const std::optional<DailySchedule>& Schedule() const { return schedule_; }

  // The stored streak, and the count shown today.
  DailyStreak Streak() const;
  int ShownStreak() const { return ShownDailyStreak(Streak(), Today()); }
  // Counts a solve of `pack`/`puzzle` at `difficulty` now: it counts when it is today's puzzle, solved at
  // the day's difficulty or a harder one. True when the streak changed.
  bool CountSolve(std::string_view pack, std::string_view puzzle, int difficulty);

  // Whether the catalogue holds the puzzle in a pack the player can open now.
  static bool CanOpen(std::string_view pack, std::string_view puzzle);

 protected:
  bool DontDOnLoad() const override { return true; }

 private:
  // Parses, stores and uses a schedule that came from the server.
  void TakeServerSchedule(const std::string& text);

  std::vector<DailyCandidate> candidates_;
  std::optional<DailySchedule> schedule_;
};

}  // namespace game
