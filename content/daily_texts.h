// The words of the puzzle of the day in the player's language: the tile's date, the streak's count and
// the reminder that mentions the streak.
//
// Each takes the text of a string id from `text` (the locale table in the game). The date is
// "SID_DAILY_DATE" with {weekday} ("SID_WEEKDAY_1" Monday .. "_7" Sunday), {month} ("SID_MONTH_1" ..
// "_12", in Russian the genitive a date takes) and {day} filled in: "Monday, January 4",
// "понедельник, 4 января". A count of days takes the plural form of its language: "SID_DAILY_STREAK_ONE",
// "_FEW" or "_MANY" with {0} the number (English: one for 1, many otherwise; Russian: one for 1, 21,
// 31.., few for 2-4, 22-24.., many for the rest and the teens).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/daily_puzzle.h"

namespace game {

using DailyTextLookup = std::function<std::string(std::string_view sid)>;

enum class PluralForm { One, Few, Many };
PluralForm PluralFormOf(std::string_view language, int count);

std::string DailyDateText(DailyDate date, const DailyTextLookup& text);
std::string DailyStreakText(int days, std::string_view language, const DailyTextLookup& text);
// The reminder's body while a streak of `days` is going ("SID_DAILY_REMINDER_D").
std::string DailyReminderText(int days, const DailyTextLookup& text);

// The same, with the texts of the locale table in use.
DailyTextLookup LocaleTexts();
std::string CurrentLanguage();

}  // namespace game
