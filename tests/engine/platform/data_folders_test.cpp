// The data and cache folders: --data-dir roots, XDG defaults, creation on first use.
#include "engine/platform/data_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/testing/scoped_env.h"
#include "engine/testing/temp_dir.h"

namespace {

using engine::testing::ScopedEnv;
using engine::testing::TempDir;

TEST(DataFolders, RootPutsBothFoldersUnderItAndCreatesThemOnFirstUse) {
  TempDir dir;
  engine::Engine engine;
  engine::DataFolders& folders = engine.Service<engine::DataFolders>();
  // Setting the root only records the path; the disk is untouched until a folder is asked for.
  folders.SetRoot(dir.Path() / "profile");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "profile")) << "nothing is made before it is used";
  // Asking for the path creates the folder, including the missing "profile" above it.
  EXPECT_EQ(folders.PersistentDataPath(), dir.Path() / "profile" / "data");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "profile" / "data"));
  // Each folder is made by its own getter, so the cache does not appear along with the data.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "profile" / "cache"));
  EXPECT_EQ(folders.TemporaryCachePath(), dir.Path() / "profile" / "cache");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "profile" / "cache"));
}

TEST(DataFolders, DefaultsFollowXdg) {
  ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
  ScopedEnv cache("XDG_CACHE_HOME", "/xdg/cache");
  EXPECT_EQ(engine::DataFolders::DefaultPersistentDataPath(), "/xdg/data/prismora");
  EXPECT_EQ(engine::DataFolders::DefaultTemporaryCachePath(), "/xdg/cache/prismora");
  ScopedEnv home("HOME", "/home/player");
  // A null value stands for an unset variable, which makes the default fall back to HOME. These
  // overrides come after those above on the same variables and, as locals, are destroyed before
  // them.
  ScopedEnv noData("XDG_DATA_HOME", nullptr);
  // The XDG specification requires absolute paths, so a relative one counts as unset and HOME is
  // used here too.
  ScopedEnv relativeCache("XDG_CACHE_HOME", "relative/is/ignored");
  EXPECT_EQ(engine::DataFolders::DefaultPersistentDataPath(), "/home/player/.local/share/prismora");
  EXPECT_EQ(engine::DataFolders::DefaultTemporaryCachePath(), "/home/player/.cache/prismora");
}

}  // namespace
