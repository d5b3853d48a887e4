// When the return reminders are due: one, three and six days after today's local midnight, each at the
// hour of the day in which the player has most often come back.
//
// Times here are local wall-clock times; `ToSystemTime` turns one into an instant with the device's time
// zone rules (a wall-clock time that a daylight-saving change skips or repeats is resolved the way the C
// library's mktime does).
#pragma once

#include <array>
#include <chrono>

namespace game {

// A local date and time of day.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool operator==(const LocalDateTime&) const = default;
};

// One reminder: its notification id, the string ids of its texts and how many days after today it comes.
struct ReminderRow {
  int id;
  const char* titleSid;
  const char* bodySid;
  int days;
};

inline constexpr std::array<ReminderRow, 3> kReminderRows{{
    {1, "SID_NOTIFICATION_0_T", "SID_NOTIFICATION_0_D", 1},
    {2, "SID_NOTIFICATION_1_T", "SID_NOTIFICATION_1_D", 3},
    {3, "SID_NOTIFICATION_2_T", "SID_NOTIFICATION_2_D", 6},
}};

// Today's date of `now` at midnight, plus `days` days, plus `hour` hours.
LocalDateTime ReminderTime(const LocalDateTime& now, int days, int hour);

// The device's local time now.
LocalDateTime LocalNow();
// The instant of a local wall-clock time.
std::chrono::system_clock::time_point ToSystemTime(const LocalDateTime& local);
// The local wall-clock time of an instant.
LocalDateTime ToLocalTime(std::chrono::system_clock::time_point time);

}  // namespace game
