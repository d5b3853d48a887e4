// The development server's kept file bytes: a changed file is always read anew, however it was changed.
#include "tools/served_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tool_support.h"

namespace {

namespace fs = std::filesystem;
using game::ServedFileCache;

std::string Served(ServedFileCache& cache, const fs::path& path, ServedFileCache::Bytes* bytes = nullptr) {
  const engine::Result<ServedFileCache::Bytes> read = cache.Read(path);
  if (!read) return "(refused: " + read.Error() + ")";
  if (!*read) return "(no such file)";
  if (bytes != nullptr) *bytes = *read;
  return **read;
}

TEST(ServedFileCache, KeepsASettledFileAndReadsItAnewWhenReplaced) {
  tooltest::TempDir dir;
  const fs::path file = dir.Path() / "file";
  tooltest::WriteFile(file, "aaaa");
  ServedFileCache cache({.settle = std::chrono::milliseconds(0)});
  ServedFileCache::Bytes first, second;
  EXPECT_EQ(Served(cache, file, &first), "aaaa");
  EXPECT_EQ(Served(cache, file, &second), "aaaa");
  EXPECT_EQ(first, second) << "an unchanged file is answered from the kept bytes";

  // Publishing renames a new file of the same size into place.
  tooltest::WriteFile(dir.Path() / "file.tmp", "bbbb");
  fs::rename(dir.Path() / "file.tmp", file);
  EXPECT_EQ(Served(cache, file), "bbbb");
  tooltest::WriteFile(file, "cc");  // rewritten in place, shorter
  EXPECT_EQ(Served(cache, file), "cc");

  fs::remove(file);
  EXPECT_EQ(Served(cache, file), "(no such file)");
  fs::create_directory(file);
  EXPECT_EQ(Served(cache, file), "(refused: not a regular file)");
}

TEST(ServedFileCache, AFileChangedJustNowIsNotKept) {
  // Two writes within one timestamp tick of a coarse clock leave size and times alike, so bytes read from
  // a file changed within the settling time are not kept: each request reads it again.
  tooltest::TempDir dir;
  const fs::path file = dir.Path() / "file";
  ServedFileCache cache;
  for (int i = 0; i < 3; ++i) {
    const std::string bytes(100, static_cast<char>('a' + i));
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    ServedFileCache::Bytes first, second;
    ASSERT_EQ(Served(cache, file, &first), bytes) << "write " << i;
    ASSERT_EQ(Served(cache, file, &second), bytes) << "write " << i;
    EXPECT_NE(first, second) << "write " << i;
  }
}

TEST(ServedFileCache, AFileOverTheLimitIsServedWithoutBeingKept) {
  tooltest::TempDir dir;
  const fs::path file = dir.Path() / "file";
  tooltest::WriteFile(file, std::string(2000, 'x'));
  ServedFileCache cache({.totalBytes = 1000, .fileBytes = 1000, .settle = std::chrono::milliseconds(0)});
  ServedFileCache::Bytes first, second;
  EXPECT_EQ(Served(cache, file, &first), std::string(2000, 'x'));
  EXPECT_EQ(Served(cache, file, &second), std::string(2000, 'x'));
  EXPECT_NE(first, second);
}

}  // namespace
