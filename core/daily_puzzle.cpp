/*
 * Decides which puzzle belongs to a calendar date, and reads and writes the JSON tables behind
 * that decision. The three parsers share one row reader, which turns a table row into a dated
 * entry or fails with the row's index; they differ in the date key and in what wraps the list.
 * ChooseDaily looks in a schedule first and falls back on DailyByRule, which MakeDailySchedule
 * also uses for the days nobody named. No state is kept between calls and no clock is read: the
 * date comes in as an argument.
 */
#include "core/daily_puzzle.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace game {

namespace {

using Json = nlohmann::json;

engine::Result<Json> ParseJson(std::string_view text) {
  // With exceptions turned off, bad text comes back as a discarded value, which becomes a Failure
  // here instead of a throw.
  Json json = Json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded()) return engine::Failure("not JSON");
  return json;
}

// The string member `key` of `object`, or none.
std::optional<std::string> StringField(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// A missing key, a value that is not a string and an unreadable date all give none, so callers
// report them with one message.
std::optional<DailyDate> DateField(const Json& object, const char* key) {
  const std::optional<std::string> text = StringField(object, key);
  return text ? ParseDailyDate(*text) : std::nullopt;
}

// The pack, puzzle and date of one entry of a table, which must all be there.
engine::Result<DailyEntry> ReadEntry(const Json& item, const char* dateKey, size_t index) {
  if (!item.is_object()) return engine::Failure(fmt::format("entry {} is not an object", index));
  const std::optional<std::string> pack = StringField(item, "pack");
  const std::optional<std::string> puzzle = StringField(item, "puzzle");
  const std::optional<DailyDate> date = DateField(item, dateKey);
  if (!pack || !puzzle || pack->empty() || puzzle->empty()) {
    return engine::Failure(fmt::format("entry {} has no pack or puzzle", index));
  }
  if (!date) return engine::Failure(fmt::format("entry {} has no \"{}\" date as YYYY-MM-DD", index, dateKey));
  // The weekday's difficulty is the default; the row's own value, when present, replaces it below.
  DailyEntry entry{.date = *date, .pack = *pack, .puzzle = *puzzle, .difficulty = DailyDifficulty(*date)};
  if (const auto it = item.find("difficulty"); it != item.end()) {
    // The type is tested first because get throws on a value that is not a number. The range is
    // tested at 64 bits, before narrowing: 4294967296 cut to a 32-bit int would pass as 0.
    if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 2) {
      return engine::Failure(fmt::format("entry {} has a difficulty that is not 0, 1 or 2", index));
    }
    entry.difficulty = it->get<int>();
  }
  return entry;
}

// Keeps the order of the rows. One bad row fails the whole list, so callers never get a partial
// table.
engine::Result<std::vector<DailyEntry>> ReadEntries(const Json& list, const char* dateKey) {
  if (!list.is_array()) return engine::Failure("not a list");
  std::vector<DailyEntry> entries;
  entries.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    engine::Result<DailyEntry> entry = ReadEntry(list[i], dateKey, i);
    if (!entry) return engine::Failure(entry.Error());
    entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace

// Relies on unsigned arithmetic wrapping modulo 2^64. Changing a constant or a shift would change
// which puzzle a date gets.
uint64_t SplitMix64(uint64_t x) {
  uint64_t z = x + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

DailyDate LocalDate(const LocalDateTime& local) {
  using namespace std::chrono;
  return sys_days(year{local.year} / month{static_cast<unsigned>(local.month)} / day{static_cast<unsigned>(local.day)});
}

std::optional<DailyDate> ParseDailyDate(std::string_view text) {
  // The length is tested first, which makes the fixed positions read here and below (0 to 9)
  // valid.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto number = [&](size_t at, size_t length) -> std::optional<int> {
    int value = 0;
    for (size_t i = at; i < at + length; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const std::optional<int> y = number(0, 4), m = number(5, 2), d = number(8, 2);
  if (!y || !m || !d) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{*y}, std::chrono::month{static_cast<unsigned>(*m)},
                                         std::chrono::day{static_cast<unsigned>(*d)}};
  // Digits alone do not make a date: 2023-02-29 gets this far and is refused here, as that
  // February has 28 days.
  if (!date.ok()) return std::nullopt;
  return DailyDate(date);
}

std::string FormatDailyDate(DailyDate date) {
  const std::chrono::year_month_day ymd{date};
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                     static_cast<unsigned>(ymd.day()));
}

// For example, 1970-01-01 was a Thursday, ISO day 4, so it gives 1.
int DailyDifficulty(DailyDate date) {
  const unsigned iso = std::chrono::weekday{date}.iso_encoding();  // 1 Monday .. 7 Sunday
  if (iso <= 2) return 0;
  if (iso <= 4) return 1;
  return 2;
}

std::optional<DailyEntry> DailyByRule(DailyDate date, const std::vector<DailyCandidate>& candidates) {
  if (candidates.empty()) return std::nullopt;
  std::vector<const DailyCandidate*> eligible;
  eligible.reserve(candidates.size());
  for (const DailyCandidate& candidate : candidates) {
    if (candidate.from <= date) eligible.push_back(&candidate);
  }
  // Stays the pick when no candidate has reached its `from` date; the list is known not to be
  // empty by now.
  const DailyCandidate* pick = &candidates.front();
  if (!eligible.empty()) {
    // The day number as two's complement: days before 1970 pick as well as any other.
    const auto dayNumber = static_cast<uint64_t>(static_cast<int64_t>(date.time_since_epoch().count()));
    // The pick depends on the number and the order of the eligible candidates: with 3 of them the
    // remainder is 0, 1 or 2, a position in table order. Reordering the table, or adding an entry
    // with a past `from`, can change the puzzle of dates already played.
    pick = eligible[SplitMix64(dayNumber) % eligible.size()];
  }
  return DailyEntry{.date = date, .pack = pick->pack, .puzzle = pick->puzzle, .difficulty = DailyDifficulty(date)};
}

std::optional<DailyEntry> ChooseDaily(DailyDate date, const std::vector<DailyCandidate>& candidates,
                                      const DailySchedule* schedule, const DailyCanOpen& canOpen) {
  if (schedule) {
    for (const DailyEntry& entry : schedule->days) {
      // An empty canOpen accepts every entry. A refused entry does not end the search, so a later
      // one for the same date can still be chosen.
      if (entry.date == date && (!canOpen || canOpen(entry.pack, entry.puzzle))) return entry;
    }
  }
  return DailyByRule(date, candidates);
}

engine::Result<std::vector<DailyCandidate>> ParseDailyCandidates(std::string_view json) {
  engine::Result<Json> parsed = ParseJson(json);
  if (!parsed) return engine::Failure("the daily candidates are " + parsed.Error());
  engine::Result<std::vector<DailyEntry>> entries = ReadEntries(*parsed, "from");
  if (!entries) return engine::Failure("the daily candidates: " + entries.Error());
  std::vector<DailyCandidate> candidates;
  candidates.reserve(entries->size());
  // Table order must survive, since the rule picks by position. The difficulty from the reader is
  // dropped here; DailyByRule works it out from the date being played.
  for (DailyEntry& entry : *entries) {
    candidates.push_back({.pack = std::move(entry.pack), .puzzle = std::move(entry.puzzle), .from = entry.date});
  }
  return candidates;
}

engine::Result<DailySchedule> ParseDailySchedule(std::string_view json) {
  engine::Result<Json> parsed = ParseJson(json);
  if (!parsed) return engine::Failure("the daily schedule is " + parsed.Error());
  const Json& root = *parsed;
  if (!root.is_object()) return engine::Failure("the daily schedule is not an object");
  const auto format = root.find("format");
  // The order matters: get runs only once the member is known to exist and to be an integer.
  if (format == root.end() || !format->is_number_integer() || format->get<int64_t>() != kDailyScheduleFormat) {
    return engine::Failure("the daily schedule is not of format 1");
  }
  const std::optional<DailyDate> from = DateField(root, "from");
  if (!from) return engine::Failure("the daily schedule has no \"from\" date");
  const auto days = root.find("days");
  if (days == root.end()) return engine::Failure("the daily schedule has no days");
  engine::Result<std::vector<DailyEntry>> entries = ReadEntries(*days, "date");
  if (!entries) return engine::Failure("the daily schedule: " + entries.Error());
  return DailySchedule{.from = *from, .days = std::move(*entries)};
}

std::string DailyScheduleJson(const DailySchedule& schedule) {
  // Starts as an array so that a schedule without days is written as [] and not as null, which
  // ReadEntries would refuse. The ordered type keeps the keys as listed here.
  nlohmann::ordered_json days = nlohmann::ordered_json::array();
  for (const DailyEntry& entry : schedule.days) {
    days.push_back({{"date", FormatDailyDate(entry.date)},
                    {"pack", entry.pack},
                    {"puzzle", entry.puzzle},
                    {"difficulty", entry.difficulty}});
  }
  const nlohmann::ordered_json root = {
      {"format", kDailyScheduleFormat}, {"from", FormatDailyDate(schedule.from)}, {"days", days}};
  return root.dump();
}

DailySchedule MakeDailySchedule(DailyDate from, int days, const std::vector<DailyEntry>& authored,
                                const std::vector<DailyCandidate>& candidates) {
  DailySchedule schedule{.from = from, .days = {}};
  // From 2024-02-28 with 3 days this covers 28 February, 29 February and 1 March. Zero or negative
  // `days` gives an empty schedule.
  for (int i = 0; i < days; ++i) {
    const DailyDate date = from + std::chrono::days{i};
    std::optional<DailyEntry> entry;
    for (const DailyEntry& named : authored) {
      // The loop runs on after a match, so the last authored entry of a date wins, while
      // ChooseDaily takes the first it can open.
      if (named.date == date) entry = named;
    }
    if (!entry) entry = DailyByRule(date, candidates);
    // Without an authored entry or any candidates the day is left out, so the list can be shorter
    // than `days`.
    if (entry) schedule.days.push_back(std::move(*entry));
  }
  return schedule;
}

// The authored text is the bare list, without the format number and `from` that wrap the server's
// schedule.
engine::Result<std::vector<DailyEntry>> ParseAuthoredDailySchedule(std::string_view json) {
  engine::Result<Json> parsed = ParseJson(json);
  if (!parsed) return engine::Failure("the authored daily schedule is " + parsed.Error());
  engine::Result<std::vector<DailyEntry>> entries = ReadEntries(*parsed, "date");
  if (!entries) return engine::Failure("the authored daily schedule: " + entries.Error());
  return entries;
}

}  // namespace game
