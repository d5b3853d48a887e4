// The daily streak: how many days running the player has solved today's puzzle on its own date.
//
// Stored in the preferences store under "DailyStreak" as {"last":"YYYY-MM-DD","streak":N,"best":M}.
// Solving the day's puzzle on its date counts: the day after `last` adds one, `last` itself counts
// nothing more, any later day starts again at 1; `best` is the longest streak ever. A day without a
// solve breaks it: once `last` is before yesterday the streak shown is 0. A clock moved back (`last`
// after today) shows the stored streak and counts nothing until the date passes `last` again, so
// moving the clock can never count a day twice. Solving a past day's puzzle does not count.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/daily_puzzle.h"
#include "engine/core/result.h"

namespace game {

struct DailyStreak {
  std::optional<DailyDate> last;  // the date of the last counted solve
  int streak = 0;
  int best = 0;

  bool operator==(const DailyStreak&) const = default;
};

inline constexpr std::string_view kDailyStreakKey = "DailyStreak";

// The streak after solving the puzzle of `solvedDate` on `today`.
DailyStreak CountDailySolve(const DailyStreak& stored, DailyDate solvedDate, DailyDate today);
// The streak to show on `today`.
int ShownDailyStreak(const DailyStreak& stored, DailyDate today);

engine::Result<DailyStreak> ParseDailyStreak(std::string_view json);
std::string DailyStreakJson(const DailyStreak& streak);

}  // namespace game
