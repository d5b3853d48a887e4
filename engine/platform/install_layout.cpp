/*
 * Finds data folders by resolving candidate paths against the running executable's folder.
 */
#include "engine/platform/install_layout.h"

namespace engine {

namespace fs = std::filesystem;

fs::path ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path();
}

fs::path FindFolderBesideExecutable(std::initializer_list<std::string_view> candidates) {
  const fs::path base = ExecutableFolder();
  if (base.empty()) return {};
  for (const std::string_view candidate : candidates) {
    // Folds the ".." steps by text alone: /usr/bin with ../share/prismora gives
    // /usr/share/prismora. Candidate order sets the priority.
    const fs::path folder = (base / candidate).lexically_normal();
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return folder;
  }
  return {};
}

}  // namespace engine
