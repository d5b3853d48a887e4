/*
 * Counts solved puzzles by walking the pack list of the content's settings index and looking up
 * each pack's saved progress in the preferences store. The index is read whole into memory and
 * parsed as JSON first. The progress found is gathered in a temporary UserProgress, which does the
 * counting. An index that is missing, malformed or without a pack list ends the count early with
 * 0.
 */
#include "app/stored_progress.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "content/config_manager.h"
#include "core/save_controller.h"
#include "engine/log/log.h"
#include "engine/platform/preferences.h"
#include "engine/serialization/json_serializer.h"
#include "settings/records/user_profile.h"
#include "settings/resources_settings_md5_info.h"

namespace game {

namespace {

std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

int StoredSolvedCount(engine::Engine& engine, const std::filesystem::path& contentDir) {
  const std::optional<std::vector<uint8_t>> index =
      ReadBytes(contentDir / "resources" / (std::string(ConfigManager::kShippedIndexResource) + ".json"));
  if (!index) return 0;
  ResourcesSettingsMd5Info info;
  try {
    info = engine::JsonSerializer::FromJson<ResourcesSettingsMd5Info>(
        std::string_view(reinterpret_cast<const char*>(index->data()), index->size()));
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("Puzzle: the settings index does not read: ") + e.what());
    return 0;
  }
  if (!info.PuzzlePackArray) return 0;
  SaveController store(engine.Service<engine::Preferences>());
  UserProgress progress;
  // The loop below adds through this pointer, so the list is set first.
  progress.packs = MakeRecordList<PackProgress>();
  for (const auto& pack : *info.PuzzlePackArray) {
    if (!pack) continue;
    // A pack for which the store returns null is left out and adds nothing to the count.
    if (std::shared_ptr<PackProgress> stored = store.LoadPackProgress(pack->packUID.Str())) progress.packs->Add(stored);
  }
  return progress.GetSolvedAmount();
}

}  // namespace game
