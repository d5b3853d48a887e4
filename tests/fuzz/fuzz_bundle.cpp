// libFuzzer target for the asset bundle reader: any bytes are opened as a bundle; when they open, every
// listed asset is read and the kinds that decode without a device (meshes, texts, templates, shaders,
// materials, sprites, the manifest) are decoded. The same bytes are also read as a text manifest and as
// a bundle manifest. Nothing may crash, hang, leak or hit undefined behaviour; errors are only logged.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/assets/bundle.h"
#include "engine/assets/manifest.h"
#include "engine/log/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetConsoleEnabled(false);
    return true;
  }();
  (void)quiet;

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)engine::ReadTextManifestHash(text);
  (void)engine::BundleManifest::FromJson(text, "fuzz");

  auto bundle = engine::AssetBundle::LoadFromMemory(std::vector<uint8_t>(data, data + size), "fuzz");
  if (!bundle) return 0;
  for (const auto& entry : bundle->Entries()) {
    switch (entry.kind) {
      case engine::AssetKind::Mesh:
      case engine::AssetKind::Text:
      case engine::AssetKind::Template:
      case engine::AssetKind::Shader:
      case engine::AssetKind::Material:
      case engine::AssetKind::Sprite:
      case engine::AssetKind::Texture:
        (void)bundle->FindAsset(entry.kind, entry.name);
        break;
      default:  // clips and fonts need the audio device or write files: read their bytes only
        (void)bundle->LoadRaw(entry.name, entry.kind);
        break;
    }
  }
  (void)bundle->LoadAsset<engine::BundleManifest>(engine::BundleManifest::kAssetName);
  bundle->Unload();
  return 0;
}
