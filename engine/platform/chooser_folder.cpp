/*
 * Picks the chooser's start folder and lists one folder at or below it. Paths are made canonical
 * before they are compared with the start folder, so ".." and links are already resolved when the
 * limit is checked. Sub-folders go straight into the listing while files are gathered apart with
 * their write times; each group is sorted its own way, then they are joined and cut to the
 * maximum.
 */
#include "engine/platform/chooser_folder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "engine/platform/share.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Whether `path` is `root` or lies under it; both canonical.
bool IsInside(const fs::path& root, const fs::path& path) {
  // Compares whole path components, not characters: with root /home/a, the path /home/a/b uses up
  // the root and is inside, while /home/ab differs at its last component and is outside.
  auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return rootEnd == root.end();
}

std::string LowerExtension(const fs::path& path) {
  std::string extension = path.extension().string();
  // tolower is undefined for negative values, which a plain char can have for non-ASCII bytes,
  // hence the unsigned char.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace

fs::path ChooserStartFolder() {
  fs::path pictures = UserPicturesFolder();
  if (!pictures.empty()) return pictures;
  const char* home = std::getenv("HOME");
  std::error_code ec;
  if (home != nullptr && *home != '\0' && fs::is_directory(home, ec)) return fs::path(home);
  return {};
}

Result<ChooserListing> ListChooserFolder(const fs::path& start, const fs::path& folder,
                                         const std::vector<std::string>& extensions) {
  std::error_code ec;
  const fs::path root = fs::canonical(start, ec);
  if (ec) return Failure(start.string() + ": " + ec.message());
  const fs::path here = fs::canonical(folder, ec);
  if (ec) return Failure(folder.string() + ": " + ec.message());
  if (!IsInside(root, here)) return Failure(folder.string() + ": outside " + root.string());
  if (!fs::is_directory(here, ec)) return Failure(folder.string() + ": not a folder");

  ChooserListing listing{.folder = here, .canGoUp = here != root, .entries = {}};
  std::vector<std::pair<fs::file_time_type, ChooserEntry>> files;
  fs::directory_iterator it(here, fs::directory_options::skip_permission_denied, ec);
  if (ec) return Failure(folder.string() + ": " + ec.message());
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return Failure(folder.string() + ": " + ec.message());
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    if (name.empty() || name.front() == '.') continue;
    // Kept apart from ec, so an entry that vanishes or cannot be examined is skipped without
    // failing the whole listing.
    std::error_code entryError;
    fs::path target = path;
    if (it->is_symlink(entryError)) {
      // A dangling link gives an error here and is left out.
      target = fs::canonical(path, entryError);
      if (entryError || !IsInside(root, target)) continue;
    }
    const fs::file_status status = fs::status(target, entryError);
    if (entryError) continue;
    if (fs::is_directory(status)) {
      listing.entries.push_back({name, target, true});
    } else if (fs::is_regular_file(status) &&
               std::find(extensions.begin(), extensions.end(), LowerExtension(path)) != extensions.end()) {
      // On an error the time is the earliest possible value, so the file is still listed, after
      // the newer ones.
      const fs::file_time_type written = fs::last_write_time(target, entryError);
      files.emplace_back(written, ChooserEntry{name, target, false});
    }
  }
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const ChooserEntry& a, const ChooserEntry& b) { return a.name < b.name; });
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    // Files with the same time fall back to their names, which keeps the order the same from one
    // listing to the next.
    return a.first != b.first ? a.first > b.first : a.second.name < b.second.name;
  });
  for (auto& file : files) listing.entries.push_back(std::move(file.second));
  // Cut only after sorting, so the oldest files go first. Folders count too: 30 of them leave room
  // for 170 files.
  if (listing.entries.size() > kMaxChooserEntries) listing.entries.resize(kMaxChooserEntries);
  return listing;
}

}  // namespace engine
