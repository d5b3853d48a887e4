// The puzzle of the day as a pure function of the local date: the rule over the candidates, the server
// schedule over the rule, the week's difficulties, the schedule files, and the streak.
#include "core/daily_puzzle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/daily_streak.h"

namespace game {
namespace {

// A mistyped literal is reported as a failure with its text, and a default date is returned so
// that the test goes on instead of reading an empty optional.
DailyDate D(const char* text) {
  const std::optional<DailyDate> date = ParseDailyDate(text);
  EXPECT_TRUE(date) << text;
  return date.value_or(DailyDate{});
}

// A small table: three puzzles from 2027, one appended for 2028 and one for March 2028. The expected
// picks below were worked out by hand from SplitMix64 of the day number, not by this code.
std::vector<DailyCandidate> Candidates() {
  // The third field is the first date on which a puzzle can be picked. Dates in 2027 therefore
  // choose among a, b and c, d joins on 2028-01-01 and e on 2028-03-01. The picks expected below
  // depend on this table, so changing it means working them out again.
  return {{"p", "a", D("2027-01-01")},
          {"p", "b", D("2027-01-01")},
          {"q", "c", D("2027-01-01")},
          {"q", "d", D("2028-01-01")},
          {"p", "e", D("2028-03-01")}};
}

TEST(DailyPuzzleTest, SplitMix64IsTheReferenceSequence) {
  EXPECT_EQ(SplitMix64(0), 0xE220A8397B1DCDAFull);  // the first output of a generator seeded with 0
}

TEST(DailyPuzzleTest, TheRuleGivesEveryDateItsPuzzleAndTheWeeksDifficulty) {
  struct Case {
    const char* date;
    const char* puzzle;
    int difficulty;
  };
  // The rows together fix the week: Monday and Tuesday give 0, Wednesday and Thursday 1, Friday to
  // Sunday 2. For example, 2028-01-01 is a Saturday and gives 2, while 2026-12-31 is a Thursday
  // and gives 1, so the weekday sets the difficulty even where the puzzle is the fallback.
  const Case cases[] = {
      {"2027-01-04", "a", 0},                          // a Monday
      {"2027-01-05", "b", 0},                          // Tuesday
      {"2027-01-03", "c", 2},                          // Sunday
      {"2027-12-31", "b", 2},                          // year end (Friday)
      {"2028-01-01", "a", 2},                          // new year, a fourth candidate eligible
      {"2028-02-28", "a", 0}, {"2028-02-29", "a", 0},  // leap day
      {"2028-03-01", "a", 1},                          // the fifth candidate eligible (Wednesday)
      {"1970-01-01", "a", 1},                          // day 0, a Thursday: before every candidate, so the first
      {"2026-12-31", "a", 1},                          // before the first candidate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    const std::optional<DailyEntry> entry = DailyByRule(D(c.date), Candidates());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->puzzle, c.puzzle);
    EXPECT_EQ(entry->difficulty, c.difficulty);
    EXPECT_EQ(entry->date, D(c.date));
  }
  // A date before all candidates falls back to the first one, but an empty table has no first, so
  // the result is an empty optional that callers must check.
  EXPECT_FALSE(DailyByRule(D("2027-01-04"), {}));
}

TEST(DailyPuzzleTest, ThePlayersLocalDateDecidesSoTheDateLineGivesTwoDays) {
  // 2027-01-04 11:00 UTC is already the 5th at UTC+14 and still the 3rd at UTC-12.
  const auto instant = std::chrono::sys_days(D("2027-01-04")) + std::chrono::hours{11};
  const char* saved = std::getenv("TZ");
  // The value is copied because a later setenv may invalidate the pointer that getenv returned.
  const std::string restore = saved ? saved : "";
  struct Zone {
    const char* tz;
    const char* date;
  };
  // POSIX TZ strings count the offset westwards, so "UTC-14" is fourteen hours ahead of UTC and
  // "UTC+12" twelve behind. 11:00 becomes 01:00 on the 5th in the first zone and 23:00 on the 3rd
  // in the second.
  for (const Zone& zone : {Zone{"UTC-14", "2027-01-05"}, Zone{"UTC+12", "2027-01-03"}, Zone{"UTC", "2027-01-04"}}) {
    SCOPED_TRACE(zone.tz);
    setenv("TZ", zone.tz, 1);
    // tzset makes the C library read the changed variable before the conversion to local time.
    tzset();
    EXPECT_EQ(FormatDailyDate(LocalDate(ToLocalTime(instant))), zone.date);
  }
  // The zone belongs to the whole process, so it is put back for the tests that follow. A variable
  // that was absent is removed again, not left set to an empty value.
  if (saved) {
    setenv("TZ", restore.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  // The two dates give b and c in the table of the rule's test, so players on either side of the
  // date line get different puzzles at the same instant.
  EXPECT_NE(DailyByRule(D("2027-01-05"), Candidates())->puzzle, DailyByRule(D("2027-01-03"), Candidates())->puzzle);
}

TEST(DailyPuzzleTest, TheScheduleDecidesOnlyForItsDateAndAPuzzleThePlayerCanOpen) {
  // The days have a gap on the 6th, and the entry for the 5th names a pack that `canOpen` refuses.
  // The scheduled difficulties differ from those of the weekdays, so the expected number tells
  // which source decided.
  const DailySchedule schedule{
      .from = D("2027-01-04"),
      .days = {{D("2027-01-04"), "q", "d", 2}, {D("2027-01-05"), "gone", "x", 1}, {D("2027-01-07"), "p", "e", 0}}};
  const DailyCanOpen canOpen = [](std::string_view pack, std::string_view) { return pack != "gone"; };
  struct Case {
    const char* what;
    const char* date;
    const DailySchedule* schedule;
    const char* puzzle;
    int difficulty;
  };
  const Case cases[] = {
      {"the schedule's own day, its difficulty", "2027-01-04", &schedule, "d", 2},
      {"no schedule: the rule", "2027-01-04", nullptr, "a", 0},
      {"a puzzle the player cannot open: the rule", "2027-01-05", &schedule, "b", 0},
      {"a day the schedule does not hold: the rule", "2027-01-03", &schedule, "c", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fallback takes the rule's whole entry and mixes nothing in. On the 5th the schedule says
    // difficulty 1, but once its puzzle is refused the result is b at 0, the difficulty of a
    // Tuesday.
    const std::optional<DailyEntry> entry = ChooseDaily(D(c.date), Candidates(), c.schedule, canOpen);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->puzzle, c.puzzle);
    EXPECT_EQ(entry->difficulty, c.difficulty);
  }
}

TEST(DailyPuzzleTest, ThePublishedScheduleIsTheAuthoredDaysAndTheRuleAndReadsBack) {
  const std::vector<DailyEntry> authored{{D("2027-01-05"), "q", "d", 2}, {D("2027-03-01"), "p", "a", 0}};
  // Four days from the 3rd cover the 3rd to the 6th. The authored entry for the 5th replaces the
  // rule's pick, b at 0, and the one for 1 March lies outside the range, so it adds no day.
  const DailySchedule made = MakeDailySchedule(D("2027-01-03"), 4, authored, Candidates());
  ASSERT_EQ(made.days.size(), 4u);
  EXPECT_EQ(made.days[0], (DailyEntry{D("2027-01-03"), "q", "c", 2}));
  EXPECT_EQ(made.days[1], (DailyEntry{D("2027-01-04"), "p", "a", 0}));
  EXPECT_EQ(made.days[2], (DailyEntry{D("2027-01-05"), "q", "d", 2}));  // named on purpose
  EXPECT_EQ(made.days[3].date, D("2027-01-06"));

  // Writing and parsing must agree on the start date and on all four days, including the
  // difficulties.
  const engine::Result<DailySchedule> read = ParseDailySchedule(DailyScheduleJson(made));
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(read->from, made.from);
  EXPECT_EQ(read->days, made.days);

  // Authored days are a bare array, while a published schedule is an object with a format number,
  // so the two parsers do not accept each other's layout: "[]" is refused as a schedule in the
  // next test.
  const engine::Result<std::vector<DailyEntry>> days =
      ParseAuthoredDailySchedule(R"([{"date":"2027-01-06","pack":"p","puzzle":"a"}])");
  ASSERT_TRUE(days) << days.Error();
  EXPECT_EQ((*days)[0].difficulty, 1);  // a Wednesday without its own difficulty
}

TEST(DailyPuzzleTest, FilesThatDoNotReadAreRefused) {
  // Each text has its own fault: nothing to parse, an array at the top, another format number,
  // month 13, 30 February, an empty pack, a difficulty above 2, and an object where the days
  // should be a list. One bad day refuses the whole file instead of being dropped.
  for (const char* text : {
           "",
           "[]",
           R"({"format":2,"from":"2027-01-04","days":[]})",
           R"({"format":1,"from":"2027-13-01","days":[]})",
           R"({"format":1,"from":"2027-01-04","days":[{"date":"2027-02-30","pack":"p","puzzle":"a"}]})",
           R"({"format":1,"from":"2027-01-04","days":[{"date":"2027-01-04","pack":"","puzzle":"a"}]})",
           R"({"format":1,"from":"2027-01-04","days":[{"date":"2027-01-04","pack":"p","puzzle":"a","difficulty":3}]})",
           R"({"format":1,"from":"2027-01-04","days":{}})",
       }) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseDailySchedule(text));
  }
  // A candidate without its start date is refused, since the rule could not tell when it becomes
  // eligible.
  EXPECT_FALSE(ParseDailyCandidates(R"([{"pack":"p","puzzle":"a"}])"));
  EXPECT_FALSE(ParseDailyCandidates("{}"));
  // Dates are read strictly: two-digit months, dashes, nothing after the day, and a day that
  // exists. 2027 is not a leap year, so its 29 February fails.
  for (const char* date : {"2027-1-04", "2027-01-04x", "20270104", "2027/01/04", "2027-00-10", "2027-02-29"}) {
    EXPECT_FALSE(ParseDailyDate(date)) << date;
  }
}

TEST(DailyStreakTest, SolvesOnTheirDateCountAndNothingCountsTwice) {
  struct Case {
    const char* what;
    DailyStreak stored;
    const char* solved;
    const char* today;
    DailyStreak after;
  };
  const std::optional<DailyDate> jan4 = D("2027-01-04");
  // A streak holds the last counted date, the current run and the best run. The run grows when the
  // solve is for today and the last date is yesterday, and restarts at 1 after a gap. The best run
  // changes only when it is exceeded: 2 and 9 become 3 and 9, while 4 and 4 become 5 and 5.
  const Case cases[] = {
      {"the first solve", {}, "2027-01-04", "2027-01-04", {jan4, 1, 1}},
      {"the day after", {D("2027-01-03"), 4, 4}, "2027-01-04", "2027-01-04", {jan4, 5, 5}},
      {"across the year end", {D("2026-12-31"), 2, 9}, "2027-01-01", "2027-01-01", {D("2027-01-01"), 3, 9}},
      {"across the leap day", {D("2028-02-28"), 1, 1}, "2028-02-29", "2028-02-29", {D("2028-02-29"), 2, 2}},
      {"the same day again", {jan4, 3, 7}, "2027-01-04", "2027-01-04", {jan4, 3, 7}},
      {"a missed day starts again", {D("2027-01-02"), 6, 6}, "2027-01-04", "2027-01-04", {jan4, 1, 6}},
      {"a past day's puzzle", {D("2027-01-03"), 2, 2}, "2027-01-03", "2027-01-04", {D("2027-01-03"), 2, 2}},
      {"the clock moved back", {D("2027-01-06"), 3, 3}, "2027-01-04", "2027-01-04", {D("2027-01-06"), 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The puzzle's date and today's date are passed separately. When they differ, as for a past
    // day's puzzle, the stored streak comes back unchanged.
    EXPECT_EQ(CountDailySolve(c.stored, D(c.solved), D(c.today)), c.after);
  }
}

TEST(DailyStreakTest, AMissedDayShowsNoStreakAndTheStoreRoundTrips) {
  const DailyStreak streak{D("2027-01-04"), 5, 8};
  // The stored run is not altered by showing it. It reads as 0 from the second day after the last
  // solve, so a run ending on the 4th still shows on the 5th.
  EXPECT_EQ(ShownDailyStreak(streak, D("2027-01-04")), 5);
  EXPECT_EQ(ShownDailyStreak(streak, D("2027-01-05")), 5);  // still to be kept today
  EXPECT_EQ(ShownDailyStreak(streak, D("2027-01-06")), 0);  // a day passed without a solve
  EXPECT_EQ(ShownDailyStreak(streak, D("2027-01-02")), 5);  // the clock moved back
  EXPECT_EQ(ShownDailyStreak({}, D("2027-01-04")), 0);

  const engine::Result<DailyStreak> read = ParseDailyStreak(DailyStreakJson(streak));
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(*read, streak);
  // Text without the fields, a negative run and an unreadable date are errors, not a streak of
  // zero, so a caller can tell damage from a fresh start.
  for (const char* text :
       {"", "{}", R"({"last":"2027-01-04","streak":-1,"best":0})", R"({"last":"x","streak":1,"best":1})"}) {
    EXPECT_FALSE(ParseDailyStreak(text)) << text;
  }
}

}  // namespace
}  // namespace game
