/*
 * Builds the daily texts by fetching patterns through a lookup and filling their named
 * placeholders. The lookup is a parameter, so the text functions do not depend on the locale
 * manager; LocaleTexts makes the one that does. DailyStreakText picks its pattern by plural form,
 * while the reminder has one pattern for all counts.
 */
#include "content/daily_texts.h"

#include "content/locale_manager.h"

namespace game {

namespace {

// `pattern` with each "{name}" replaced by `value`.
std::string Fill(std::string pattern, std::string_view name, std::string_view value) {
  const std::string key = "{" + std::string(name) + "}";
  // The search goes on behind the inserted value, so a value that contains the key itself cannot
  // loop forever.
  for (size_t at = pattern.find(key); at != std::string::npos; at = pattern.find(key, at + value.size())) {
    pattern.replace(at, key.size(), value);
  }
  return pattern;
}

}  // namespace

PluralForm PluralFormOf(std::string_view language, int count) {
  if (language == "ru") {
    // The last two digits rule out the teens: 21 gives One, but 11 gives Many; 22 gives Few, but
    // 112 (tens 12, units 2) gives Many.
    const int tens = count % 100;
    const int units = count % 10;
    if (units == 1 && tens != 11) return PluralForm::One;
    if (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) return PluralForm::Few;
    return PluralForm::Many;
  }
  return count == 1 ? PluralForm::One : PluralForm::Many;
}

std::string DailyDateText(DailyDate date, const DailyTextLookup& text) {
  const std::chrono::year_month_day ymd{date};
  // The ISO encoding makes Sunday 7; the C encoding would make it 0 and ask for an id outside 1 to
  // 7.
  const unsigned weekday = std::chrono::weekday{date}.iso_encoding();
  std::string line = text("SID_DAILY_DATE");
  line = Fill(std::move(line), "weekday", text("SID_WEEKDAY_" + std::to_string(weekday)));
  line = Fill(std::move(line), "month", text("SID_MONTH_" + std::to_string(static_cast<unsigned>(ymd.month()))));
  return Fill(std::move(line), "day", std::to_string(static_cast<unsigned>(ymd.day())));
}

std::string DailyStreakText(int days, std::string_view language, const DailyTextLookup& text) {
  const char* sid = "SID_DAILY_STREAK_MANY";
  switch (PluralFormOf(language, days)) {
    case PluralForm::One:
      sid = "SID_DAILY_STREAK_ONE";
      break;
    case PluralForm::Few:
      sid = "SID_DAILY_STREAK_FEW";
      break;
    case PluralForm::Many:
      break;
  }
  return Fill(text(sid), "0", std::to_string(days));
}

std::string DailyReminderText(int days, const DailyTextLookup& text) {
  return Fill(text("SID_DAILY_REMINDER_D"), "0", std::to_string(days));
}

DailyTextLookup LocaleTexts() {
  // The manager is asked at each call, so a kept lookup follows a language switch.
  return [](std::string_view sid) { return LocaleManager::Instance().Get(sid); };
}

std::string CurrentLanguage() { return LocaleManager::Instance().CurrentLanguage(); }

}  // namespace game
