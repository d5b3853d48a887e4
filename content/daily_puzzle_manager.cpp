/*
 * Gathers the inputs of the daily choice, a candidate list and an optional schedule, and keeps the
 * streak of solves. LoadLocal fills both inputs from shipped and stored data; the server's answer
 * replaces only the schedule, and only when it parses. PuzzleOf reads both at each call, so a
 * schedule that arrives late can change the answer for the same date. CountSolve goes through
 * Today and PuzzleOf before it touches the streak, which lives in the preferences and is parsed
 * again on each read.
 */
#include "content/daily_puzzle_manager.h"

#include <filesystem>
#include <memory>
#include <string>

#include "content/assets_manager.h"
#include "content/config_manager.h"
#include "content/content_messages.h"
#include "content/server_manager.h"
#include "content/startup_server_budget.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/preferences.h"
#include "settings/shipped_content.h"

namespace game {

namespace {

namespace msg = content_messages;

// A schedule of a few months is a few kilobytes; anything near this is not one.
constexpr uint64_t kMaxScheduleBytes = 1 << 20;

std::filesystem::path StoredSchedulePath() {
  return engine::Engine::Current()->Service<engine::DataFolders>().PersistentDataPath() / kDailyScheduleFile;
}

// One value for the whole process, made on first use, so it can be set before a manager exists and
// also reaches managers already made.
std::optional<DailyDate>& FixedDate() {
  static std::optional<DailyDate> date;
  return date;
}

}  // namespace

void DailyPuzzleManager::SetFixedDate(std::optional<DailyDate> date) { FixedDate() = date; }

// The clock is read at each call, so the day changes at local midnight while the game runs.
DailyDate DailyPuzzleManager::Today() const { return FixedDate() ? *FixedDate() : LocalDate(Now()); }

void DailyPuzzleManager::LoadLocal() {
  // Cleared first, so a missing or unreadable resource leaves no candidates rather than those of
  // an earlier load.
  candidates_.clear();
  if (const auto bytes = ShippedContent::ReadTextResource(kDailyCandidatesResource)) {
    engine::Result<std::vector<DailyCandidate>> read =
        ParseDailyCandidates(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (read) {
      candidates_ = std::move(*read);
    } else {
      engine::Log::Error("The shipped daily candidates do not read: " + read.Error());
    }
  }
  schedule_.reset();
  std::error_code ec;
  const std::filesystem::path stored = StoredSchedulePath();
  // With an error code the check does not throw; a failed check counts as no stored schedule and
  // is not logged.
  if (!std::filesystem::exists(stored, ec)) return;
  const engine::Result<std::vector<uint8_t>> bytes = engine::ReadWholeFile(stored, kMaxScheduleBytes);
  // A failed read becomes a failed parse result, so both kinds of failure end in the one warning
  // below.
  engine::Result<DailySchedule> read =
      bytes ? ParseDailySchedule(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))
            : engine::Result<DailySchedule>(engine::Failure(bytes.Error()));
  if (read) {
    schedule_ = std::move(*read);
  } else {
    engine::Log::Warning("The stored daily schedule is not used: " + read.Error());
  }
}

engine::Routine DailyPuzzleManager::InitializeRoutine() {
  LoadLocal();
  if (ServerManager::IsOffline()) co_return;
  StartupServerBudget::Start();
  // Started as a routine of its own, so it can go on after the wait below ends and still hand its
  // text to TakeServerSchedule.
  const engine::RoutineHandle request = StartRoutine(ServerManager::Instance().GetRequest(
      std::string(kDailyScheduleRequest), {},
      [this](const std::string& text, const std::string&) { TakeServerSchedule(text); }, nullptr));
  // Named awaiters, never temporaries of the co_await (GCC 12 destroys those twice).
  const engine::WaitUntil requestOrBudget = StartupServerBudget::WaitFor(*this, request);
  co_await requestOrBudget;
  // Still running here means the budget ended first; the request is reported, not stopped.
  if (IsRoutineRunning(request)) {
    engine::Log::Warning(std::string(msg::kStartupBudgetSpent) + "the daily schedule" +
                         std::string(msg::kStartupBudgetSpentEnd));
  }
}

void DailyPuzzleManager::TakeServerSchedule(const std::string& text) {
  engine::Result<DailySchedule> read = ParseDailySchedule(text);
  // Parsing comes before writing, so a refused text replaces neither the stored file nor the
  // schedule in use.
  if (!read) {
    engine::Log::Warning(std::string(kRefusedMessage) + read.Error());
    return;
  }
  // A failed write is only logged: the new schedule still serves this run.
  if (const engine::Status written = engine::WriteFileAtomically(StoredSchedulePath(), std::string_view(text));
      !written) {
    engine::Log::Warning("The daily schedule cannot be stored: " + written.Error());
  }
  // Logged before the move below, which takes the days out of the result.
  engine::Log::Info(std::string(kStoredMessage) + std::to_string(read->days.size()) + " days from " +
                    FormatDailyDate(read->from));
  schedule_ = std::move(*read);
}

std::optional<DailyEntry> DailyPuzzleManager::PuzzleOf(DailyDate date) const {
  return ChooseDaily(date, candidates_, schedule_ ? &*schedule_ : nullptr, &DailyPuzzleManager::CanOpen);
}

bool DailyPuzzleManager::CanOpen(std::string_view pack, std::string_view puzzle) {
  const auto& packs = ConfigManager::Instance().PuzzlePackInfos;
  if (!packs) return false;
  const std::shared_ptr<PuzzlePackInfo>* found = packs->Find(std::string(pack));
  if (!found || !*found || !(*found)->puzzles) return false;
  const PuzzlePackInfo& info = **found;
  if (info.playCond == PuzzlePlayConditions::NOT_AVAILABLE) return false;
  bool listed = false;
  // A puzzle listed twice counts when at least one of its entries can be played, so the loop does
  // not stop at an unavailable one.
  for (const auto& entry : *info.puzzles) {
    if (entry && entry->puzzleUID.Str() == puzzle && entry->playCond != PuzzlePlayConditions::NOT_AVAILABLE) {
      listed = true;
    }
  }
  if (!listed) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(ShippedContent::BundlePath(pack), ec) ||
         AssetsManager::Instance().HasAssetBundleDownloaded(pack);
}

DailyStreak DailyPuzzleManager::Streak() const {
  const std::string stored = GetEngine().Service<engine::Preferences>().GetString(kDailyStreakKey);
  // Nothing stored yet is normal and gives an empty streak without a warning; text that does not
  // parse gives the same, with one.
  if (stored.empty()) return {};
  engine::Result<DailyStreak> read = ParseDailyStreak(stored);
  if (!read) {
    engine::Log::Warning("The stored daily streak is not used: " + read.Error());
    return {};
  }
  return *read;
}

bool DailyPuzzleManager::CountSolve(std::string_view pack, std::string_view puzzle, int difficulty) {
  // Taken once, so the choice of the puzzle and the count use the same date even when midnight
  // passes in between.
  const DailyDate today = Today();
  const std::optional<DailyEntry> daily = PuzzleOf(today);
  // With a day's difficulty of 1, solves at 1 and 2 pass and a solve at 0 does not.
  if (!daily || daily->pack != pack || daily->puzzle != puzzle || difficulty < daily->difficulty) return false;
  const DailyStreak stored = Streak();
  const DailyStreak next = CountDailySolve(stored, daily->date, today);
  // An unchanged streak is neither written nor logged.
  if (next == stored) return false;
  GetEngine().Service<engine::Preferences>().SetString(kDailyStreakKey, DailyStreakJson(next));
  engine::Log::Info("Daily streak: " + std::to_string(next.streak) + " (best " + std::to_string(next.best) + ")");
  return true;
}

}  // namespace game
