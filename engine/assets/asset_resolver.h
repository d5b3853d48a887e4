// AssetResolver: where documents find the assets they name.
//
// Templates and scenes refer to assets (meshes, materials, sprites, clips, fonts, text resources, other
// templates) by kind and name. Whatever holds assets answers those look-ups through this interface: the
// asset bundles do, and so does `MemoryAssetResolver`, a plain table that tests and tools fill by hand.
// A look-up that finds nothing returns null; the caller logs the miss and leaves its field none.
//
// Assets are shared: a resolver hands out `std::shared_ptr`s to the objects it holds, so every field that
// names the same asset points at the same object. `Find<T>(name)` is the typed form; `AssetKindOf<T>`
// maps each asset type to its kind.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Mesh;
class Material;
class Texture2D;
class Shader;
class AudioClip;
struct Sprite;
class Font;
class TextAsset;
class TemplateDocument;

enum class AssetKind { Mesh, Material, Texture, Sprite, Shader, AudioClip, Font, Text, Template };

// "mesh", "material", "texture", "sprite", "shader", "audio clip", "font", "text", "template".
std::string_view AssetKindName(AssetKind kind);
// The kind named by AssetKindName's text, or nothing.
std::optional<AssetKind> ParseAssetKind(std::string_view name);

template <typename T>
struct AssetKindOf;
template <>
struct AssetKindOf<Mesh> {
  static constexpr AssetKind value = AssetKind::Mesh;
};
template <>
struct AssetKindOf<Material> {
  static constexpr AssetKind value = AssetKind::Material;
};
template <>
struct AssetKindOf<Texture2D> {
  static constexpr AssetKind value = AssetKind::Texture;
};
template <>
struct AssetKindOf<Sprite> {
  static constexpr AssetKind value = AssetKind::Sprite;
};
template <>
struct AssetKindOf<Shader> {
  static constexpr AssetKind value = AssetKind::Shader;
};
template <>
struct AssetKindOf<AudioClip> {
  static constexpr AssetKind value = AssetKind::AudioClip;
};
template <>
struct AssetKindOf<Font> {
  static constexpr AssetKind value = AssetKind::Font;
};
template <>
struct AssetKindOf<TextAsset> {
  static constexpr AssetKind value = AssetKind::Text;
};
template <>
struct AssetKindOf<TemplateDocument> {
  static constexpr AssetKind value = AssetKind::Template;
};

template <typename T>
concept AssetType = requires {
  AssetKindOf<T>::value;
};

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
