// The content pipeline: from the sources in assets/ to what the game ships and what the server publishes.
//
// Sources (all JSON in the records' JSON shape unless said otherwise):
//   assets/settings/GeneralSettings.json    the general settings
//   assets/packs/<any name>.json            one pack each (a PuzzlePackInfo)
//   assets/locale/<any name>.json           one locale table each (a LocaleData)
//   assets/daily/candidates.json            the daily puzzle's candidates (core/daily_puzzle.h), optional
//   assets/daily/schedule.json              the days named on purpose [{"date":D,"pack":P,"puzzle":Q}, ...],
//                                           optional; every entry must name a puzzle of a pack
//   assets/bundles/<bundle name>/bundle.json
//       {"assets":[{"name":N,"type":T,"file":F}, ...]}: the bundle's assets, T an asset kind name
//       ("template", "mesh", "sprite", "material", "shader", "audio clip", "font", "text"), F a path
//       relative to assets/ (for a shader: the path without ".vert"/".frag"; both stages are read).
//       "serverOnly": true (optional) makes a bundle that is published but not shipped: the game
//       downloads it from the content server (a pack whose records ship and whose art does not).
//
// Shipped content (`build`, written to the build tree's content/ folder):
//   content/resources/GeneralSettings.bytes, <packUID>.bytes, Locale_<code>.bytes   binary streams
//   content/resources/ResourcesSettingsInfo.json                                      the settings index
//   content/resources/DailyCandidates.json                          the daily candidates, as written
//   content/bundles/<bundle name>                                                     the bundles
// A shipped text resource "X" is the one file content/resources/X.* ; a shipped bundle "B" is
// content/bundles/B. Server-only bundles are not written there (a copy left from an earlier build is
// removed); `publish` writes every bundle.
//
// Names taken from content (packUIDs, language codes, bundle and asset names) must be plain names; a
// source that breaks a rule stops the pipeline with an error naming the file.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/daily_puzzle.h"
#include "engine/assets/bundle.h"
#include "engine/core/result.h"
#include "settings/records/records.h"

namespace game {

struct BuiltBundle {
  std::string name;
  std::vector<uint8_t> bytes;
  std::vector<engine::AssetEntry> entries;
  bool serverOnly = false;  // published, not shipped
};

// Everything the sources give, in memory.
struct ContentSet {
  std::shared_ptr<GeneralSettings> settings;
  std::vector<std::shared_ptr<PuzzlePackInfo>> packs;          // in natural order of their packUIDs
  std::vector<std::shared_ptr<LocaleData>> locales;            // in natural order of their language codes
  std::map<std::string, std::vector<uint8_t>> resources;       // shipped file name -> bytes (".bytes" streams)
  std::vector<BuiltBundle> bundles;                            // in name order
  std::map<std::string, std::string> scenes;                   // "<name>.scene.json" -> the scene document as written
  std::map<std::string, std::filesystem::path> packSources;    // packUID -> its source file
  std::map<std::string, std::filesystem::path> localeSources;  // language code -> its source file
  std::string dailyCandidatesJson;                             // assets/daily/candidates.json as written ("": none)
  std::vector<DailyCandidate> dailyCandidates;
  std::vector<DailyEntry> dailyAuthored;  // assets/daily/schedule.json
};

// Reads and checks every source under `assetsDir`; fails with a message for the author that names the
// source. The materials' check finds their shaders in `assetsDir`/shaders first (the folder the game's
// copy of the shaders comes from), wherever the tool itself lives.
engine::Result<ContentSet> LoadContent(const std::filesystem::path& assetsDir);

// Writes the shipped content into `outDir` (resources/ and bundles/): files whose bytes are unchanged are
// left alone, files no longer produced are removed, then the settings index is rebuilt from resources/.
// Stops at the first file that cannot be written.
engine::Status WriteShippedContent(const ContentSet& content, const std::filesystem::path& outDir);

// Writes `bytes` to `path` unless the file already holds exactly them (creates folders). Fails when it
// cannot write.
engine::Status WriteIfChanged(const std::filesystem::path& path, const std::string& bytes);
engine::Status WriteIfChanged(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace game
