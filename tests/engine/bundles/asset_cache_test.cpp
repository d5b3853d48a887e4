// The bundle download cache: versions by name and hash, a newer version replacing the older one, and
// checks on what is stored and loaded.
#include "engine/assets/asset_cache.h"

#include <gtest/gtest.h>

#include <fstream>

#include "bundle_support.h"
#include "engine/assets/bundle_writer.h"
#include "engine/log/log_capture.h"

namespace {

using engine::AssetCache;
using engine::Hash128;

// A small bundle holding one text asset. Different texts give different bytes and so different
// hashes, which is how the tests make versions.
std::vector<uint8_t> BundleWithText(const std::string& text) {
  engine::AssetBundleWriter writer;
  writer.Add("note", engine::AssetKind::Text, text);
  return *writer.Finish();
}

TEST(AssetCacheTest, NewerVersionReplacesTheOlderOne) {
  bundletest::TempDir dir;
  AssetCache cache(dir.Path());
  const auto v1 = BundleWithText("version 1");
  const auto v2 = BundleWithText("version 2");
  // A version is the hash of the bundle's own bytes, so Store can check the data against the
  // version it is given.
  const Hash128 h1 = Hash128::Of(v1);
  const Hash128 h2 = Hash128::Of(v2);
  EXPECT_TRUE(cache.CachedVersions("pack_0").empty());

  ASSERT_TRUE(cache.Store("pack_0", h1, v1));
  ASSERT_TRUE(cache.Store("pack_0", h2, v2));
  // The same version under a second name: the checks below show that clearing pack_0 does not
  // reach it.
  ASSERT_TRUE(cache.Store("pack_1", h1, v1));
  EXPECT_EQ(cache.CachedVersions("pack_0"), (std::vector<Hash128>{h1, h2})) << "oldest first";
  EXPECT_TRUE(cache.IsCached("pack_0", h1));

  auto bundle = cache.Load("pack_0", h2);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("note")->GetText(), "version 2");

  // Returns how many versions were removed: here just h1, as h2 is the one to keep.
  EXPECT_EQ(cache.ClearOtherCachedVersions("pack_0", h2), 1);
  EXPECT_EQ(cache.CachedVersions("pack_0"), (std::vector<Hash128>{h2}));
  EXPECT_FALSE(cache.Load("pack_0", h1));
  EXPECT_EQ(cache.CachedVersions("pack_1"), (std::vector<Hash128>{h1})) << "other names are untouched";

  // Storing a held version again makes it the newest.
  ASSERT_TRUE(cache.Store("pack_1", h2, v2));
  // h1 was already held, so it moves behind h2 and is not listed twice: {h1, h2} becomes {h2, h1}.
  ASSERT_TRUE(cache.Store("pack_1", h1, v1));
  EXPECT_EQ(cache.CachedVersions("pack_1"), (std::vector<Hash128>{h2, h1}));
  // A second cache object on the same folder has no memory of the calls above, so the order has to
  // come from disk.
  EXPECT_EQ(AssetCache(dir.Path()).CachedVersions("pack_1"), (std::vector<Hash128>{h2, h1})) << "kept on disk";
}

TEST(AssetCacheTest, RefusesMismatchedDataDamagedFilesAndPaths) {
  bundletest::TempDir dir;
  AssetCache cache(dir.Path());
  const auto v1 = BundleWithText("version 1");
  const Hash128 h1 = Hash128::Of(v1);
  engine::LogCapture log;

  EXPECT_FALSE(cache.Store("pack_0", Hash128{}, v1));
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "Bundle cache: the data of pack_0 does not match its version " +
                                                        Hash128{}.ToString() + "; not cached"));
  EXPECT_TRUE(cache.CachedVersions("pack_0").empty());

  // A name becomes a folder under the cache's root, so one with a slash could lead elsewhere. Both
  // Store and Load have to refuse it.
  for (const char* name : {"../pack_0", "a/b", ""}) {
    EXPECT_FALSE(cache.Store(name, h1, v1)) << name;
    EXPECT_FALSE(cache.Load(name, h1)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "pack_0"));

  ASSERT_TRUE(cache.Store("pack_0", h1, v1));
  // Where a version lies: root, name, hash, then a file called "bundle". The test has to follow
  // this layout to damage the right file.
  const auto file = dir.Path() / "pack_0" / h1.ToString() / "bundle";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "damaged";
  // Drops the errors of the refusals above, so the message looked for next can only come from this
  // load.
  log.Clear();
  EXPECT_FALSE(cache.Load("pack_0", h1));
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR,
                           "Bundle cache: the cached file of pack_0 " + h1.ToString() + " is damaged"));
  EXPECT_TRUE(cache.CachedVersions("pack_0").empty()) << "a damaged version is dropped";
}

}  // namespace
