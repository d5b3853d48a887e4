/*
 * Works out the player's run of daily solves and converts it to and from JSON. CountDailySolve
 * returns an updated copy and leaves storing it to the caller, while ShownDailyStreak only reads,
 * so a broken streak keeps its stored number until the next counted solve.
 */
#include "core/daily_streak.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace game {

DailyStreak CountDailySolve(const DailyStreak& stored, DailyDate solvedDate, DailyDate today) {
  if (solvedDate != today) return stored;                   // a past day's puzzle
  if (stored.last && *stored.last >= today) return stored;  // counted today already, or the clock went back
  DailyStreak next = stored;
  // With `last` on 9 May and a streak of 4, a solve on 10 May gives 5, and one on 12 May gives 1.
  next.streak = stored.last && *stored.last == today - std::chrono::days{1} ? stored.streak + 1 : 1;
  next.best = std::max(stored.best, next.streak);
  next.last = today;
  return next;
}

int ShownDailyStreak(const DailyStreak& stored, DailyDate today) {
  // A `last` of yesterday still shows the streak, because today's puzzle can yet be solved.
  if (!stored.last || *stored.last < today - std::chrono::days{1}) return 0;
  return stored.streak;
}

engine::Result<DailyStreak> ParseDailyStreak(std::string_view json) {
  const nlohmann::json root = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) return engine::Failure("the daily streak is not a JSON object");
  DailyStreak streak;
  const auto last = root.find("last");
  if (last == root.end() || !last->is_string()) return engine::Failure("the daily streak has no \"last\" date");
  streak.last = ParseDailyDate(last->get<std::string>());
  if (!streak.last) return engine::Failure("the daily streak's \"last\" is not a date as YYYY-MM-DD");
  for (const auto& [key, target] : {std::pair{"streak", &streak.streak}, std::pair{"best", &streak.best}}) {
    const auto it = root.find(key);
    // The bound is checked at 64 bits before narrowing to int, and leaves ample room for adding
    // one later.
    if (it == root.end() || !it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 1'000'000) {
      return engine::Failure(std::string("the daily streak's \"") + key + "\" is not a count");
    }
    *target = it->get<int>();
  }
  return streak;
}

std::string DailyStreakJson(const DailyStreak& streak) {
  nlohmann::ordered_json root;
  root["last"] = streak.last ? FormatDailyDate(*streak.last) : std::string();
  root["streak"] = streak.streak;
  root["best"] = streak.best;
  return root.dump();
}

}  // namespace game
