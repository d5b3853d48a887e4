/*
 * Reminder dates are worked out on local calendar dates alone; the C library's time zone rules
 * come in only when a local time is turned into an instant or back.
 */
#include "core/reminder_schedule.h"

#include <ctime>

namespace game {

LocalDateTime ReminderTime(const LocalDateTime& now, int days, int hour) {
  using namespace std::chrono;
  const year_month_day today{year{now.year}, month{static_cast<unsigned>(now.month)},
                             std::chrono::day{static_cast<unsigned>(now.day)}};
  // Hours past a day's end carry into the date, as adding hours to a date-time does.
  const sys_days date = sys_days(today) + std::chrono::days{days + hour / 24};
  // Turning the day count back into a date settles month and year ends: 30 January plus 3 days
  // becomes 2 February.
  const year_month_day due{date};
  LocalDateTime result;
  result.year = static_cast<int>(due.year());
  result.month = static_cast<int>(static_cast<unsigned>(due.month()));
  result.day = static_cast<int>(static_cast<unsigned>(due.day()));
  // For hour 25 the date above has already moved on by one day, and 1 remains here.
  result.hour = hour % 24;
  return result;
}

namespace {

LocalDateTime FromTm(const std::tm& tm) {
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

LocalDateTime ToLocalTime(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return FromTm(tm);
}

LocalDateTime LocalNow() { return ToLocalTime(std::chrono::system_clock::now()); }

std::chrono::system_clock::time_point ToSystemTime(const LocalDateTime& local) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  // A negative value makes mktime work out whether daylight saving applies; the 0 left by `tm{}`
  // would claim standard time.
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

}  // namespace game
