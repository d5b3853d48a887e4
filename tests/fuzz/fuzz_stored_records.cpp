// libFuzzer target for the player's records kept in the preferences store: any text is stored as the
// profile ("USER_PROFILE_DATA") and as a pack's progress, and read back through SaveController as the
// game's start-up does; the same text is read as the visit counts and as a stored date. A record that
// reads must write back to JSON that reads to the same JSON, and a solve saved on top of a read pack
// record must be found when the record is read again. Nothing may crash, hang, leak or hit undefined
// behaviour; an unreadable record is only logged and kept aside.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "content/config_manager.h"
#include "core/next_puzzle_search.h"
#include "core/save_controller.h"
#include "engine/log/log.h"
#include "engine/platform/preferences.h"
#include "engine/serialization/json_serializer.h"
#include "settings/records/puzzle_pack_info.h"
#include "settings/records/user_profile.h"

namespace {

// Reading what a record writes gives the same record: its JSON is a fixed point of write-then-read.
template <class T>
void CheckWritesBack(const T& record) {
  const std::string written = engine::JsonSerializer::ToJson(record);
  if (engine::JsonSerializer::ToJson(engine::JsonSerializer::FromJson<T>(written)) != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  // One store in memory for the whole run: the real store's code, without a disk write per input.
  static engine::Preferences store(std::filesystem::path(":memory:"));
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string packUID = "pack_fuzz";
  store.SetString(game::SaveController::USER_PROFILE_DATA, text);
  store.SetString(packUID, text);

  game::SaveController saves(store);
  if (const auto profile = saves.LoadUserProfileData()) CheckWritesBack(*profile);
  if (auto progress = saves.LoadPackProgress(packUID)) {
    CheckWritesBack(*progress);
    game::UserProgress user;
    user.packs = game::MakeRecordList<game::PackProgress>();
    user.packs->Add(progress);
    (void)user.GetSolvedAmount();
    game::PrismoraInfo puzzle;
    puzzle.puzzleUID = engine::SharedString("fuzz_puzzle");
    puzzle.packUID = progress->packUID;
    saves.SaveSolvedPuzzle(user, puzzle, 2, engine::SharedString(packUID));
    const auto again = saves.LoadPackProgress(packUID);
    if (!again || !game::FindPuzzleProgress(again, puzzle.puzzleUID)) __builtin_trap();
  }

  try {
    const auto visits = engine::JsonSerializer::FromJson<game::ConfigManager::VisitedTimesWrapper>(text);
    CheckWritesBack(visits);
  } catch (const engine::JsonError&) {
  }
  (void)game::ConfigManager::ParseDateTime(text);
  return 0;
}
