// AssetResolver: where documents find the assets they name.
//
// Templates and scenes refer to assets (meshes, materials, sprites, clips, fonts, text resources, other
// templates) by kind and name. Whatever holds assets answers those look-ups through this interface: the
// asset bundles do, and so does `MemoryAssetResolver`, a plain table that tests and tools fill by hand.
// A look-up that finds nothing returns null; the caller logs the miss and leaves its field none.
//
// Assets are shared: a resolver hands out `std::shared_ptr`s to the objects it holds, so every field that
// names the same asset points at the same object. `Find<T>(name)` is the typed form; the kinds and their
// types are the table of engine/assets/asset_kind.h.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/assets/asset_kind.h"

namespace engine {

class AssetResolver {
 public:
  virtual ~AssetResolver() = default;

  // The asset of `kind` named `name`, or null. The pointer's target has the type AssetKindOf maps to
  // `kind` (a Mesh for AssetKind::Mesh ...).
  virtual std::shared_ptr<void> FindAsset(AssetKind kind, std::string_view name) const = 0;
  // The name under which this resolver knows `asset`, or empty. Used when writing documents; the default
  // knows no names.
  virtual std::string AssetName(AssetKind kind, const void* asset) const {
    (void)kind;
    (void)asset;
    return {};
  }

  template <AssetType T>
  std::shared_ptr<T> Find(std::string_view name) const {
    return std::static_pointer_cast<T>(FindAsset(AssetKindOf<T>::value, name));
  }
};

// A resolver over a table filled by hand (tests, tools, assets built in code).
class MemoryAssetResolver : public AssetResolver {
 public:
  // Adds or replaces the asset `name` of T's kind.
  template <AssetType T>
  void Add(std::string name, std::shared_ptr<T> asset) {
    assets_[AssetKindOf<T>::value][std::move(name)] = std::static_pointer_cast<void>(std::move(asset));
  }
  void Remove(AssetKind kind, std::string_view name);
  void Clear() { assets_.clear(); }

  std::shared_ptr<void> FindAsset(AssetKind kind, std::string_view name) const override;
  std::string AssetName(AssetKind kind, const void* asset) const override;

 private:
  std::map<AssetKind, std::map<std::string, std::shared_ptr<void>, std::less<>>> assets_;
};

}  // namespace engine
