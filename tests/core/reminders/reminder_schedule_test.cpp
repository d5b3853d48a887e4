// When the return reminders are due: days after today's local midnight plus the most-visited hour.
#include "core/reminder_schedule.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(ReminderScheduleTest, DaysAfterTodaysMidnightAtTheHour) {
  // `days` counts from the midnight that began today, so the time of day in `now` has no effect.
  // For 10 March 22:59:59 with 1 day and hour 11, the result is 11 March 11:00.
  struct Case {
    const char* what;
    LocalDateTime now;
    int days;
    int hour;
    LocalDateTime due;
  };
  const Case cases[] = {
      {"morning, hour later today", {2026, 3, 10, 8, 15, 0}, 1, 11, {2026, 3, 11, 11, 0, 0}},
      {"hour already past today: still tomorrow", {2026, 3, 10, 22, 59, 59}, 1, 11, {2026, 3, 11, 11, 0, 0}},
      {"just after midnight", {2026, 3, 10, 0, 0, 1}, 3, 0, {2026, 3, 13, 0, 0, 0}},
      {"last hour of the day", {2026, 3, 10, 23, 30, 0}, 6, 23, {2026, 3, 16, 23, 0, 0}},
      {"end of the month", {2026, 4, 29, 12, 0, 0}, 3, 9, {2026, 5, 2, 9, 0, 0}},
      {"end of the year", {2026, 12, 31, 18, 0, 0}, 1, 11, {2027, 1, 1, 11, 0, 0}},
      {"leap day", {2028, 2, 27, 10, 0, 0}, 3, 11, {2028, 3, 1, 11, 0, 0}},
      {"no leap day", {2027, 2, 27, 10, 0, 0}, 3, 11, {2027, 3, 2, 11, 0, 0}},
  };
  for (const Case& c : cases) {
    // Names the failing row in the output, since all rows share one EXPECT.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReminderTime(c.now, c.days, c.hour), c.due);
  }
}

// The manager's tests set their clock with ToSystemTime and read due times back with ToLocalTime,
// so they rely on these two undoing each other.
TEST(ReminderScheduleTest, LocalTimesRoundTrip) {
  const LocalDateTime local{2026, 7, 1, 11, 0, 0};
  EXPECT_EQ(ToLocalTime(ToSystemTime(local)), local);
}

}  // namespace
}  // namespace game
