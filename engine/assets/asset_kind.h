// The asset kinds: the one table every part of the asset system derives its kinds from.
//
// Each line of PRISMORA_ASSET_KINDS gives a kind's enumerator, its name (the bundle table of contents'
// "type", the archive folder "assets/<name>/", the content sources' "type", and log messages) and the
// C++ type a look-up by that kind yields. From it come `AssetKind`, `AssetKindName`/`ParseAssetKind`,
// `AssetKindOf<T>`, the bundle's look-up by kind (AssetBundle::FindAsset) and `ForEachAssetKind`, which
// the content pipeline uses to read every built asset back. A new kind is one new line here plus its
// decoder (engine/assets/bundle_decoders.cpp); the compiler points at anything else that must learn it.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

class Mesh;
class Material;
class Texture2D;
struct Sprite;
class Shader;
class AudioClip;
class Font;
class TextAsset;
class TemplateDocument;

//  X(enumerator, name, type)
#define PRISMORA_ASSET_KINDS(X)         \
  X(Mesh, "mesh", Mesh)                 \
  X(Material, "material", Material)     \
  X(Texture, "texture", Texture2D)      \
  X(Sprite, "sprite", Sprite)           \
  X(Shader, "shader", Shader)           \
  X(AudioClip, "audio clip", AudioClip) \
  X(Font, "font", Font)                 \
  X(Text, "text", TextAsset)            \
  X(Template, "template", TemplateDocument)

#define PRISMORA_ASSET_KIND_ENUMERATOR(kind, name, type) kind,
enum class AssetKind { PRISMORA_ASSET_KINDS(PRISMORA_ASSET_KIND_ENUMERATOR) };
#undef PRISMORA_ASSET_KIND_ENUMERATOR

// The kind's name ("mesh", "audio clip", ...).
std::string_view AssetKindName(AssetKind kind);
// The kind named by AssetKindName's text, or nothing.
std::optional<AssetKind> ParseAssetKind(std::string_view name);

// The kind of the type a look-up yields: AssetKindOf<Mesh>::value == AssetKind::Mesh.
template <typename T>
struct AssetKindOf;
#define PRISMORA_ASSET_KIND_OF(kind, name, type)        \
  template <>                                           \
  struct AssetKindOf<type> {                            \
    static constexpr AssetKind value = AssetKind::kind; \
  };
PRISMORA_ASSET_KINDS(PRISMORA_ASSET_KIND_OF)
#undef PRISMORA_ASSET_KIND_OF

template <typename T>
concept AssetType = requires {
  AssetKindOf<T>::value;
};

// Calls `visit.template operator()<T>(kind)` for every kind, in the table's order, with T its type.
template <typename Visit>
void ForEachAssetKind(Visit&& visit) {
#define PRISMORA_ASSET_KIND_VISIT(kind, name, type) visit.template operator()<type>(AssetKind::kind);
  PRISMORA_ASSET_KINDS(PRISMORA_ASSET_KIND_VISIT)
#undef PRISMORA_ASSET_KIND_VISIT
}

}  // namespace engine
