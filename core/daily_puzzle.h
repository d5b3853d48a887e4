// Today's puzzle: one puzzle a day, the same for every player on the same local calendar date.
//
// The day is the player's local date (the device's clock and zone), not UTC: a player at UTC+14 is a day
// ahead of one at UTC-12. Once the date is known no zone enters the choice:
//
//   1. the stored server schedule ("daily_schedule.json" in the persistent data folder, fetched at
//      start-up from "Daily/schedule.json") decides when it has an entry for that very date naming a pack
//      and puzzle the player can open (`canOpen`); an entry for another date, or for a puzzle this copy
//      of the game does not hold or cannot open, is passed over;
//   2. otherwise the rule: the candidates shipped with the game ("DailyCandidates", an append-only list
//      [{"pack":P,"puzzle":Q,"from":"YYYY-MM-DD"}, ...]) that are eligible on the date (`from` on or
//      before it), in table order; the pick is SplitMix64(d) mod their count, d the date's day number
//      since 1970-01-01 (negative before). A date before every `from` takes the first entry. The content
//      tool fills the server schedule's open days with this same rule, so a game online and one offline
//      agree unless a day is named on purpose, and a game shipped before an entry was appended agrees
//      with newer ones until that entry's `from` date.
//
// The difficulty rises through the ISO week: Monday and Tuesday easy (0), Wednesday and Thursday
// medium (1), Friday to Sunday hard (2); a schedule entry carries its own, so the server may change a day.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reminder_schedule.h"
#include "engine/core/result.h"

namespace game {

using DailyDate = std::chrono::sys_days;

// One puzzle that the rule may pick from its `from` date on.
struct DailyCandidate {
  std::string pack;
  std::string puzzle;
  DailyDate from;
};

// The puzzle of one date.
struct DailyEntry {
  DailyDate date;
  std::string pack;
  std::string puzzle;
  int difficulty = 0;  // 0 easy, 1 medium, 2 hard

  bool operator==(const DailyEntry&) const = default;
};

// The server's schedule: the puzzles of a window of days.
struct DailySchedule {
  DailyDate from;
  std::vector<DailyEntry> days;
};

inline constexpr std::string_view kDailyCandidatesResource = "DailyCandidates";
inline constexpr std::string_view kDailyScheduleFile = "daily_schedule.json";
inline constexpr std::string_view kDailyScheduleRequest = "Daily/schedule.json";
inline constexpr int kDailyScheduleFormat = 1;

// Tells whether this copy of the game holds the puzzle and the player can open it.
using DailyCanOpen = std::function<bool(std::string_view pack, std::string_view puzzle)>;

// SplitMix64 (Steele, Lea and Flood), written out so that every build picks the same.
uint64_t SplitMix64(uint64_t x);

// The date of a local date-time.
DailyDate LocalDate(const LocalDateTime& local);
// "YYYY-MM-DD" (years 0000 to 9999) as a date; none for anything else or an impossible date.
std::optional<DailyDate> ParseDailyDate(std::string_view text);
std::string FormatDailyDate(DailyDate date);

// The difficulty of the date's weekday.
int DailyDifficulty(DailyDate date);
// The rule's puzzle of `date`; none when there are no candidates.
std::optional<DailyEntry> DailyByRule(DailyDate date, const std::vector<DailyCandidate>& candidates);
// The puzzle of `date`: the schedule's when it names one the player can open, else the rule's.
std::optional<DailyEntry> ChooseDaily(DailyDate date, const std::vector<DailyCandidate>& candidates,
                                      const DailySchedule* schedule, const DailyCanOpen& canOpen);

// The candidates table; fails on text that is not one, or a date that does not read.
engine::Result<std::vector<DailyCandidate>> ParseDailyCandidates(std::string_view json);
// The server's schedule {"format":1,"from":D,"days":[{"date":D,"pack":P,"puzzle":Q,"difficulty":N}, ...]};
// fails on another format or text that is not one.
engine::Result<DailySchedule> ParseDailySchedule(std::string_view json);
std::string DailyScheduleJson(const DailySchedule& schedule);

// The schedule of `days` days from `from`: the `authored` entries on their dates (those inside the
// window), the rule on every other day.
DailySchedule MakeDailySchedule(DailyDate from, int days, const std::vector<DailyEntry>& authored,
                                const std::vector<DailyCandidate>& candidates);
// The authored schedule [{"date":D,"pack":P,"puzzle":Q[,"difficulty":N]}, ...] (without a difficulty:
// the weekday's).
engine::Result<std::vector<DailyEntry>> ParseAuthoredDailySchedule(std::string_view json);

}  // namespace game
