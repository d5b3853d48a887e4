/*
 * Two folder paths are chosen from the environment at construction and can be replaced later
 * through SetRoot or SetPaths. Nothing is created until a path is asked for; then Ensure makes the
 * folder once and remembers that in a flag per folder.
 */
#include "engine/platform/data_folders.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#include "engine/log/log.h"

namespace engine {

namespace {

// $VARIABLE when it is an absolute path (the XDG rule: a relative one is ignored), else HOME/fallback.
std::filesystem::path XdgBase(const char* variable, const char* fallbackUnderHome) {
  if (const char* value = std::getenv(variable); value && *value == '/') return value;
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset, and the system's temporary folder takes its place.
  std::filesystem::path base = home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
  return base / fallbackUnderHome;
}

}  // namespace

DataFolders::DataFolders() : persistent_(DefaultPersistentDataPath()), cache_(DefaultTemporaryCachePath()) {}

DataFolders::DataFolders(Engine& /*engine*/) : DataFolders() {}

std::filesystem::path DataFolders::DefaultPersistentDataPath() {
  return XdgBase("XDG_DATA_HOME", ".local/share") / "prismora";
}

std::filesystem::path DataFolders::DefaultTemporaryCachePath() {
  return XdgBase("XDG_CACHE_HOME", ".cache") / "prismora";
}

void DataFolders::SetRoot(const std::filesystem::path& dir) {
  std::error_code ec;
  // Made absolute so that a later change of working directory does not move the folders.
  std::filesystem::path root = std::filesystem::absolute(dir, ec);
  if (ec) root = dir;
  SetPaths(root / "data", root / "cache");
}

void DataFolders::SetPaths(std::filesystem::path persistentData, std::filesystem::path temporaryCache) {
  persistent_ = std::move(persistentData);
  cache_ = std::move(temporaryCache);
  // The new paths have not been created yet, so the next request for each must go through Ensure
  // again.
  persistentChecked_ = false;
  cacheChecked_ = false;
}

const std::filesystem::path& DataFolders::PersistentDataPath() { return Ensure(persistent_, persistentChecked_); }

const std::filesystem::path& DataFolders::TemporaryCachePath() { return Ensure(cache_, cacheChecked_); }

const std::filesystem::path& DataFolders::Ensure(const std::filesystem::path& folder, bool& checked) {
  if (checked) return folder;
  // Set before the attempt, so a failure is logged once and not tried again on each call.
  checked = true;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) {
    Log::Error("Cannot create the folder " + folder.string() + ": " + (ec ? ec.message() : "not a folder"));
  }
  return folder;
}

}  // namespace engine
