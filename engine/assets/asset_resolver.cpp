/*
 * Translates asset kinds to names and back through one generated table, and looks up assets held
 * in memory. Those sit in tables nested by kind and then name, so one name can be used by several
 * kinds at once.
 */
#include "engine/assets/asset_resolver.h"

#include <utility>

namespace engine {

namespace {

// Expands each line of the kinds list to one pair, so a kind added there gets its name here
// without an edit.
#define PRISMORA_ASSET_KIND_NAME(kind, name, type) {AssetKind::kind, name},
constexpr std::pair<AssetKind, std::string_view> kKindNames[] = {PRISMORA_ASSET_KINDS(PRISMORA_ASSET_KIND_NAME)};
#undef PRISMORA_ASSET_KIND_NAME

}  // namespace

std::string_view AssetKindName(AssetKind kind) {
  for (const auto& [k, name] : kKindNames) {
    if (k == kind) return name;
  }
  // Reached only for a value outside the list; `ParseAssetKind` does not turn this text back into
  // a kind.
  return "asset";
}

std::optional<AssetKind> ParseAssetKind(std::string_view name) {
  for (const auto& [kind, text] : kKindNames) {
    if (text == name) return kind;
  }
  return std::nullopt;
}

void MemoryAssetResolver::Remove(AssetKind kind, std::string_view name) {
  auto table = assets_.find(kind);
  if (table == assets_.end()) return;
  auto it = table->second.find(name);
  if (it != table->second.end()) table->second.erase(it);
}

std::shared_ptr<void> MemoryAssetResolver::FindAsset(AssetKind kind, std::string_view name) const {
  auto table = assets_.find(kind);
  if (table == assets_.end()) return nullptr;
  auto it = table->second.find(name);
  return it == table->second.end() ? nullptr : it->second;
}

std::string MemoryAssetResolver::AssetName(AssetKind kind, const void* asset) const {
  auto table = assets_.find(kind);
  if (table == assets_.end() || !asset) return {};
  // The tables are keyed by name, so finding a name by address means walking the kind's whole
  // table.
  for (const auto& [name, held] : table->second) {
    if (held.get() == asset) return name;
  }
  return {};
}

}  // namespace engine
