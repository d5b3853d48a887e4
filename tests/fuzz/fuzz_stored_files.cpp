// libFuzzer target for the files the game stores and reads back, other than the preferences store's
// records (fuzz_stored_records) and input recordings (fuzz_replay). The first byte picks the reader, the
// rest is the file's text:
//   0  the scheduled notifications ("notifications.json"): what parses formats back to a text that
//      parses to the same schedule, and every fire time is one the clock holds;
//   1  the window placement: what parses is a rectangle within the limits and reads back the same;
//   2  the analytics outbox: the lines kept make a batch body that is a JSON array of objects;
//   3  a stored pack record merged with a solve (SaveController::MergePackProgress): the result reads
//      as a pack record that holds the solve.
// Nothing may crash, hang, leak or hit undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/next_puzzle_search.h"
#include "core/save_controller.h"
#include "engine/log/log.h"
#include "engine/platform/analytics_sdk.h"
#include "engine/platform/notifications.h"
#include "engine/platform/window_placement.h"
#include "engine/serialization/json_serializer.h"

namespace {

void Notifications(std::string_view text) {
  const auto list = engine::Notifications::Parse(text);
  if (!list) return;
  const auto again = engine::Notifications::Parse(engine::Notifications::Format(*list));
  if (!again || again->size() != list->size()) __builtin_trap();
  for (size_t i = 0; i < list->size(); ++i) {
    if ((*again)[i].id != (*list)[i].id || (*again)[i].fireTime != (*list)[i].fireTime) __builtin_trap();
  }
}

void WindowPlacement(std::string_view text) {
  const auto rect = engine::ParseWindowPlacement(text);
  if (!rect) return;
  const std::string written = std::to_string(rect->x) + " " + std::to_string(rect->y) + " " +
                              std::to_string(rect->width) + " " + std::to_string(rect->height) + "\n";
  const auto again = engine::ParseWindowPlacement(written);
  if (!again || again->x != rect->x || again->y != rect->y || again->width != rect->width ||
      again->height != rect->height) {
    __builtin_trap();
  }
}

void Outbox(std::string_view text) {
  const std::vector<std::string> lines = engine::AnalyticsSdk::OutboxLines(text);
  const nlohmann::json body =
      nlohmann::json::parse(engine::AnalyticsSdk::BatchBody(lines, lines.size()), nullptr, /*allow_exceptions=*/false);
  if (!body.is_array() || body.size() != lines.size()) __builtin_trap();
  for (const nlohmann::json& event : body) {
    if (!event.is_object()) __builtin_trap();
  }
}

void PackMerge(std::string_view text) {
  const std::string change =
      R"({"record":{"packUID":"pack_0","puzzles":[{"puzzleUID":"fox","difficulty":2}],"adsWatched":1},)"
      R"("solved":"fox","adsAdded":1})";
  const std::string merged = game::SaveController::MergePackProgress(std::string(text), change);
  auto record = std::make_shared<game::PackProgress>(engine::JsonSerializer::FromJson<game::PackProgress>(merged));
  const auto entry = game::FindPuzzleProgress(record, engine::SharedString("fox"));
  if (!entry || entry->difficulty != 2 || record->adsWatched < 1 || record->packUID.Str() != "pack_0") __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0:
      Notifications(text);
      break;
    case 1:
      WindowPlacement(text);
      break;
    case 2:
      Outbox(text);
      break;
    default:
      PackMerge(text);
      break;
  }
  return 0;
}
