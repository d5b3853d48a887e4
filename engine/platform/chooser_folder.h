// The folder the in-game file chooser shows, and what it lists.
//
// The chooser starts in the user's Pictures folder (`UserPicturesFolder`, engine/platform/share.h),
// else the home folder, and never goes above where it started. A listing holds the sub-folders, then
// the files whose extension (in any case) is one asked for, newest first. Left out: hidden entries
// (a name starting with '.'), anything that is not a regular file or a folder (FIFOs, sockets,
// devices: opening one could hang or read forever), and links whose target lies outside the start
// folder. A link inside it lists as what it points to.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace engine {

struct ChooserEntry {
  std::string name;            // as shown (UTF-8)
  std::filesystem::path path;  // absolute, links resolved
  bool isFolder = false;
};

struct ChooserListing {
  std::filesystem::path folder;  // absolute, links resolved
  bool canGoUp = false;          // false in the start folder
  std::vector<ChooserEntry> entries;
};

// The most entries a listing holds (a folder of thousands of photographs shows its newest).
inline constexpr size_t kMaxChooserEntries = 200;

// Where the chooser starts: the Pictures folder, else $HOME, else "" (no folder to offer).
std::filesystem::path ChooserStartFolder();

// Lists `folder`, which must be `start` or lie inside it (links resolved); `extensions` lower case
// with the dot. A failure when the folder is outside the start folder or cannot be read.
Result<ChooserListing> ListChooserFolder(const std::filesystem::path& start, const std::filesystem::path& folder,
                                         const std::vector<std::string>& extensions);

}  // namespace engine
