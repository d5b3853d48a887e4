/*
 * Finds data folders by joining relative candidates to the folder of the running executable, read
 * from Linux's /proc; an empty path means not found, and RunsInstalled is that same search with
 * the installed data folder as sole candidate.
 */
#include "engine/io/install_layout.h"

#ifndef PRISMORA_INSTALLED_DATA_FOLDER
#define PRISMORA_INSTALLED_DATA_FOLDER "../share/games/prismora"
#endif
#ifndef PRISMORA_INSTALLED_ICON_FOLDER
#define PRISMORA_INSTALLED_ICON_FOLDER "../share/icons/hicolor"
#endif

namespace engine {

namespace fs = std::filesystem;

std::string_view InstalledDataFolder() { return PRISMORA_INSTALLED_DATA_FOLDER; }
std::string_view InstalledIconFolder() { return PRISMORA_INSTALLED_ICON_FOLDER; }

fs::path ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path();
}

bool RunsInstalled() { return !FindFolderBesideExecutable({InstalledDataFolder()}).empty(); }

fs::path FindFolderBesideExecutable(std::initializer_list<std::string_view> candidates) {
  const fs::path base = ExecutableFolder();
  if (base.empty()) return {};
  for (const std::string_view candidate : candidates) {
    // From /usr/games, "../share/games/prismora" becomes /usr/share/games/prismora; the ".." is
    // removed textually, without resolving links.
    fs::path folder = (base / candidate).lexically_normal();
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return folder;
  }
  return {};
}

}  // namespace engine
