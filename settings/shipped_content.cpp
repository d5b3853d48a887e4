/*
 * Turns plain names into paths under one process-wide content folder, and reads resources from
 * there. The folder slot starts at the default and can be replaced; the lookups consult it on each
 * call, so a change affects later ones. Failures come back as none or an empty path.
 */
#include "settings/shipped_content.h"

#include <fstream>
#include <iterator>
#include <string>

#include "engine/assets/manifest.h"
#include "engine/io/install_layout.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// The default is worked out on first use, not during static initialization. SetFolder assigns into
// this same object, so references from Folder() see the new value.
fs::path& FolderSlot() {
  static fs::path folder = ShippedContent::DefaultFolder();
  return folder;
}

std::optional<std::vector<uint8_t>> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

const fs::path& ShippedContent::Folder() { return FolderSlot(); }

void ShippedContent::SetFolder(fs::path folder) { FolderSlot() = folder.empty() ? DefaultFolder() : std::move(folder); }

fs::path ShippedContent::DefaultFolder() {
  // The build tree's build/content, then an installed copy's share/games/prismora/content
  // (engine/io/install_layout.h).
  const std::string installed = std::string(engine::InstalledDataFolder()) + "/content";
  if (fs::path found = engine::FindFolderBesideExecutable({"../content", installed}); !found.empty()) return found;
  const fs::path exe = engine::ExecutableFolder();
  // With no known executable folder the path is relative to the working directory.
  return exe.empty() ? fs::path("content") : exe / "content";
}

std::optional<std::vector<uint8_t>> ShippedContent::ReadTextResource(std::string_view name) {
  if (!engine::IsPlainName(name)) return std::nullopt;
  const fs::path resources = Folder() / "resources";
  for (const char* extension : {".bytes", ".json"}) {
    std::error_code ec;
    const fs::path path = resources / (std::string(name) + extension);
    // The first regular file decides: an unreadable .bytes yields none, without trying .json.
    if (!fs::is_regular_file(path, ec)) continue;
    return ReadBytes(path);
  }
  return std::nullopt;
}

fs::path ShippedContent::PrivacyNotice(std::string_view language) {
  // Language outranks folder: "fr" is sought in both folders before "en" is tried in either.
  for (const std::string_view name : {language, std::string_view("en")}) {
    if (!engine::IsPlainName(name)) continue;
    for (const fs::path& folder : {Folder(), DefaultFolder()}) {
      std::error_code ec;
      const fs::path path = fs::absolute(folder / "privacy" / ("privacy." + std::string(name) + ".html"), ec);
      if (!ec && fs::is_regular_file(path, ec)) return path.lexically_normal();
    }
  }
  return {};
}

fs::path ShippedContent::BundlePath(std::string_view name) {
  if (!engine::IsPlainName(name)) return {};
  // Existence is not checked here.
  return Folder() / "bundles" / std::string(name);
}

}  // namespace game
