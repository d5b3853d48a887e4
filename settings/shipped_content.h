// ShippedContent: what the game ships inside the app, the folder `prismora-content build` writes.
//
//   <folder>/resources/<X>.bytes   the shipped text resource X as a settings stream
//   <folder>/resources/<X>.json    the shipped text resource X as JSON (the settings index)
//   <folder>/bundles/<B>           the shipped asset bundle B (the app's asset area)
//   <folder>/privacy/privacy.<L>.html  the game's own privacy notice in language L (assets/privacy)
//
// The folder is "content" beside the executable's folder (the build tree: build/app/prismora and
// build/content), else share/games/prismora/content of an installed copy (PREFIX/games/prismora), else
// "content" beside the executable itself (engine/io/install_layout.h); `--content DIR` replaces
// it. Resource and bundle names are plain names (engine/assets/manifest.h, `IsPlainName`): anything
// else names no file, so a name from content or a server can never reach outside the folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace game {

class ShippedContent {
 public:
  // The shipped content folder in use.
  static const std::filesystem::path& Folder();
  // Uses `folder` from now on; an empty path goes back to DefaultFolder().
  static void SetFolder(std::filesystem::path folder);
  // "content" beside the executable's folder, else the installed copy's, else beside the executable.
  static std::filesystem::path DefaultFolder();

  // The bytes of the shipped text resource `name` ("resources/<name>.bytes", else ".json"); none when
  // the name is not plain or there is no such file.
  static std::optional<std::vector<uint8_t>> ReadTextResource(std::string_view name);
  // The absolute path of the shipped privacy notice in `language`, else in English, looked up in Folder()
  // and then DefaultFolder() (a `--content` folder may hold none); empty when there is none.
  static std::filesystem::path PrivacyNotice(std::string_view language);
  // The file of the shipped bundle `name`; empty when the name is not plain.
  static std::filesystem::path BundlePath(std::string_view name);
};

}  // namespace game
