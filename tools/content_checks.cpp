/*
 * Compares the packs, puzzles, locale tables and built bundles of one loaded ContentSet with each
 * other and changes none of them. CheckContentRecords looks at titles first and at puzzles only
 * when the titles pass, so one run reports a single problem. The puzzle check goes both ways: from
 * puzzles to their templates, then from the templates back to the puzzles. It needs the packs,
 * their source paths, the locale tables and the bundles filled in beforehand.
 */
#include "tools/content_checks.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "content/assets_manager.h"
#include "tools/content_pipeline.h"

namespace game {

namespace {

// The source file of `key` in `sources`, or the key itself.
std::string SourceOf(const std::map<std::string, std::filesystem::path>& sources, const std::string& key) {
  const auto it = sources.find(key);
  return it == sources.end() ? key : it->second.string();
}

// A nested pack counts as shown even when its own play condition is NOT_AVAILABLE.
bool IsShown(const PuzzlePackInfo& pack) {
  return pack.isNested || pack.playCond != PuzzlePlayConditions::NOT_AVAILABLE;
}

engine::Status CheckTitles(const ContentSet& content) {
  for (const auto& pack : content.packs) {
    if (!IsShown(*pack)) continue;
    const std::string sid = "SID_" + pack->packUID.Str();
    for (const auto& table : content.locales) {
      // A table without Data counts as missing the title, and null entries are passed over.
      const bool found = table->Data && std::any_of(table->Data->begin(), table->Data->end(), [&](const auto& entry) {
                           return entry && entry->SID.Str() == sid;
                         });
      if (found) continue;
      const std::string code = table->LanguageCode.Str();
      return engine::Failure(SourceOf(content.packSources, pack->packUID.Str()) + ": pack " + pack->packUID.Str() +
                             ": its title id " + sid + " is missing from the locale table " + code + " (" +
                             SourceOf(content.localeSources, code) + ")");
    }
  }
  return {};
}

engine::Status CheckPuzzles(const ContentSet& content) {
  std::set<std::string> packUIDs;
  for (const auto& pack : content.packs) packUIDs.insert(pack->packUID.Str());
  std::map<std::string, std::set<std::string>> templates;  // bundle -> its puzzle templates
  for (const BuiltBundle& bundle : content.bundles) {
    for (const auto& entry : bundle.entries) {
      if (entry.kind == engine::AssetKind::Template && entry.name.ends_with(AssetsManager::kPuzzleTemplateSuffix)) {
        templates[bundle.name].insert(entry.name);
      }
    }
  }
  // Kept apart from templates, which has no key for a bundle without puzzle templates: a puzzle
  // naming such a bundle must still fail.
  std::set<std::string> bundlesBuilt;
  for (const BuiltBundle& bundle : content.bundles) bundlesBuilt.insert(bundle.name);

  std::map<std::string, std::set<std::string>> used;  // bundle -> templates a puzzle plays
  for (const auto& pack : content.packs) {
    const std::string file = SourceOf(content.packSources, pack->packUID.Str());
    const std::string where = file + ": pack " + pack->packUID.Str();
    if (!pack->nestedPack.IsNoneOrEmpty() && packUIDs.count(pack->nestedPack.Str()) == 0) {
      return engine::Failure(where + ": its nested pack " + pack->nestedPack.Str() + " is not a pack of the content");
    }
    if (!pack->puzzles) continue;
    for (const auto& puzzle : *pack->puzzles) {
      if (!puzzle) return engine::Failure(where + ": a puzzle record is empty");
      const std::string name = where + ", puzzle " + puzzle->puzzleUID.Str();
      if (!puzzle->difficulties || puzzle->difficulties->Empty()) {
        return engine::Failure(name + ": it has no difficulties");
      }
      for (const auto& difficulty : *puzzle->difficulties) {
        if (!difficulty) return engine::Failure(name + ": a difficulty is empty");
      }
      const std::string bundle = puzzle->packUID.Str();
      // The bundle comes from the puzzle's own packUID, which may differ from the pack listing it.
      // When that bundle is not built here, the puzzle passes without a template lookup.
      if (bundlesBuilt.count(bundle) == 0) continue;
      const std::string templateName = puzzle->puzzleUID.Str() + std::string(AssetsManager::kPuzzleTemplateSuffix);
      if (templates[bundle].count(templateName) == 0) {
        return engine::Failure(name + ": its template " + templateName + " is not in the bundle " + bundle);
      }
      used[bundle].insert(templateName);
    }
  }
  for (const auto& [bundle, names] : templates) {
    // A bundle is held to the reverse rule when a puzzle used it or a pack has its name. A bundle
    // "common" with a template "Button_Obj" and neither link is left alone.
    if (used.count(bundle) == 0 && packUIDs.count(bundle) == 0) continue;  // not a bundle of puzzles
    for (const std::string& name : names) {
      if (used[bundle].count(name) == 0) {
        return engine::Failure("bundles/" + bundle + "/bundle.json: the template " + name +
                               " belongs to no puzzle of the bundle " + bundle);
      }
    }
  }
  return {};
}

}  // namespace

engine::Status CheckContentRecords(const ContentSet& content) {
  ENGINE_RETURN_IF_FAILED(CheckTitles(content));
  return CheckPuzzles(content);
}

}  // namespace game
