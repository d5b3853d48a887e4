// DataFolders: where the game keeps its files on this device.
//
// Two folders: the persistent data folder (the player's store, refreshed settings, packs and locale
// tables, scheduled notifications) and the temporary cache folder (downloaded bundles, the shared
// screenshot), which the system may empty. On desktop Linux they follow the XDG base directories:
// `$XDG_DATA_HOME/prismora` (default `~/.local/share/prismora`) and `$XDG_CACHE_HOME/prismora` (default
// `~/.cache/prismora`). `SetRoot(DIR)` (the game's `--data-dir DIR`) puts them at `DIR/data` and
// `DIR/cache` instead, so tests and a second profile never touch the player's files.
//
// Each folder is created the first time its path is asked for; a folder that cannot be created is
// logged once as an error and its path is still returned (the reads and writes into it then fail and
// are handled where they happen). An engine service: `engine.Service<DataFolders>()`. Call `SetRoot`
// before anything opens a file in the folders (the store opens its file on first use and keeps it).
// A phone port sets the two paths the OS gives it with `SetPaths`.
#pragma once

#include <filesystem>

namespace engine {

class Engine;

class DataFolders {
 public:
  // The XDG defaults (HOME and the XDG variables as they are now).
  DataFolders();
  explicit DataFolders(Engine& engine);

  // Both folders under `dir`: `dir/data` and `dir/cache`.
  void SetRoot(const std::filesystem::path& dir);
  // Explicit folders (a phone port, or a tool that writes into one given folder).
  void SetPaths(std::filesystem::path persistentData, std::filesystem::path temporaryCache);

  // The persistent data folder, created on first use.
  const std::filesystem::path& PersistentDataPath();
  // The temporary cache folder, created on first use.
  const std::filesystem::path& TemporaryCachePath();

  // The defaults from the environment, without creating anything.
  static std::filesystem::path DefaultPersistentDataPath();
  static std::filesystem::path DefaultTemporaryCachePath();

 private:
  static const std::filesystem::path& Ensure(const std::filesystem::path& folder, bool& checked);

  std::filesystem::path persistent_;
  std::filesystem::path cache_;
  bool persistentChecked_ = false;
  bool cacheChecked_ = false;
};

}  // namespace engine
