// libFuzzer target for the puzzle of the day's files: the server's schedule (fetched at start-up and
// stored in the data folder), the stored streak, and the shipped candidates and authored days read the
// same way. A schedule that reads writes back to a schedule that reads the same; the choice over it gives
// a puzzle of the table or of the schedule for any date. Nothing may crash, hang, leak or hit undefined
// behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/daily_puzzle.h"
#include "core/daily_streak.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<game::DailyCandidate> candidates{{"pack_0", "fox", game::DailyDate{}}};
  if (auto schedule = game::ParseDailySchedule(text)) {
    const auto again = game::ParseDailySchedule(game::DailyScheduleJson(*schedule));
    if (!again || again->days != schedule->days || again->from != schedule->from) __builtin_trap();
    for (const game::DailyEntry& entry : schedule->days) {
      const auto chosen = game::ChooseDaily(entry.date, candidates, &*schedule, nullptr);
      if (!chosen || chosen->date != entry.date) __builtin_trap();
    }
  }
  if (auto read = game::ParseDailyCandidates(text); read && !read->empty()) {
    const auto chosen = game::DailyByRule(game::DailyDate{} + std::chrono::days{static_cast<int>(size)}, *read);
    if (!chosen) __builtin_trap();
  }
  (void)game::ParseAuthoredDailySchedule(text);
  if (auto streak = game::ParseDailyStreak(text)) {
    const auto again = game::ParseDailyStreak(game::DailyStreakJson(*streak));
    if (!again || !(*again == *streak)) __builtin_trap();
  }
  return 0;
}
