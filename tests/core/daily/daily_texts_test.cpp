// The puzzle of the day's words: the date in each language's order and the plural of a count of days.
#include "content/daily_texts.h"

#include <gtest/gtest.h>

#include <map>

namespace game {
namespace {

// The lookup owns its table, because the map is moved into the closure, so it stays valid after
// the caller's temporary is gone. An id without a text comes back as itself, which makes a missing
// entry visible in the compared string.
DailyTextLookup Table(std::map<std::string, std::string> table) {
  return [table = std::move(table)](std::string_view sid) {
    const auto it = table.find(std::string(sid));
    return it == table.end() ? std::string(sid) : it->second;
  };
}

TEST(DailyTextsTest, TheDateTakesTheLanguagesOrderAndNames) {
  const DailyDate date = *ParseDailyDate("2028-02-29");  // a Tuesday
  // The pattern alone sets the order of the parts. This date asks for SID_WEEKDAY_2 and
  // SID_MONTH_2, and both calls use the same ids.
  EXPECT_EQ(DailyDateText(date, Table({{"SID_DAILY_DATE", "{weekday}, {month} {day}"},
                                       {"SID_WEEKDAY_2", "Tuesday"},
                                       {"SID_MONTH_2", "February"}})),
            "Tuesday, February 29");
  EXPECT_EQ(DailyDateText(date, Table({{"SID_DAILY_DATE", "{weekday}, {day} {month}"},
                                       {"SID_WEEKDAY_2", "вторник"},
                                       {"SID_MONTH_2", "февраля"}})),
            "вторник, 29 февраля");
}

TEST(DailyTextsTest, CountsOfDaysTakeTheirPluralForm) {
  const DailyTextLookup ru = Table({{"SID_DAILY_STREAK_ONE", "{0} день"},
                                    {"SID_DAILY_STREAK_FEW", "{0} дня"},
                                    {"SID_DAILY_STREAK_MANY", "{0} дней"}});
  const DailyTextLookup en = Table({{"SID_DAILY_STREAK_ONE", "{0} day"},
                                    {"SID_DAILY_STREAK_FEW", "{0} days"},
                                    {"SID_DAILY_STREAK_MANY", "{0} days"}});
  struct Case {
    int days;
    const char* russian;
    const char* english;
  };
  // Russian looks at the last digits: 1 takes ONE, 2 to 4 take FEW, and the rest, with 11 and 12,
  // take MANY. So 21 is "день", but 111 ends in 11 and is "дней", while 104 is "дня". In English 1
  // alone takes ONE, so 21 is "days".
  const Case cases[] = {{1, "1 день", "1 day"},      {2, "2 дня", "2 days"},     {4, "4 дня", "4 days"},
                        {5, "5 дней", "5 days"},     {11, "11 дней", "11 days"}, {12, "12 дней", "12 days"},
                        {21, "21 день", "21 days"},  {22, "22 дня", "22 days"},  {111, "111 дней", "111 days"},
                        {104, "104 дня", "104 days"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    EXPECT_EQ(DailyStreakText(c.days, "ru", ru), c.russian);
    EXPECT_EQ(DailyStreakText(c.days, "en", en), c.english);
  }
}

}  // namespace
}  // namespace game
