// The inbox of files handed to the running game: a whole copy under a fresh name, only regular files,
// and each file passed to the handler once, oldest first, never one still being written.
#include "engine/platform/file_inbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/data_folders.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Hands files to a running game's inbox and steps frames to see when they reach the handler.
// HandToInbox puts a copy into a folder under the game's data folder and returns its path, and the
// FileInbox service finds it there while frames run. Files stay on disk until a handler is set,
// and after that each is passed on once.
TEST(FileInbox, HandedFilesReachTheHandlerOnceAndHalfWrittenOnesNever) {
  engine::HeadlessHarness harness;
  const fs::path data = harness.GetEngine().Service<engine::DataFolders>().PersistentDataPath();
  engine::testing::TempDir source;
  std::ofstream(source.Path() / "first.prismora") << "one";
  std::ofstream(source.Path() / "second.png") << "two";
  ASSERT_EQ(mkfifo((source.Path() / "pipe.png").c_str(), 0600), 0);

  engine::Result<fs::path> first = engine::HandToInbox(data, source.Path() / "first.prismora");
  ASSERT_TRUE(first.Ok()) << first.Error();
  EXPECT_EQ(first->parent_path(), data / engine::kInboxFolder);
  EXPECT_FALSE(engine::HandToInbox(data, source.Path() / "pipe.png").Ok()) << "a FIFO is not copied";
  EXPECT_FALSE(engine::HandToInbox(data, source.Path() / "missing.png").Ok());
  EXPECT_FALSE(engine::HandToInbox(data, source.Path()).Ok()) << "a folder is not copied";
  // Stands for a copy still being written. It lies in the folder throughout, so the exact counts
  // of `passed` below would be too high if it were picked up.
  std::ofstream(data / engine::kInboxFolder / "0123456789abcdef-half.png.part") << "still coming";

  std::vector<fs::path> passed;
  engine::FileInbox& inbox = harness.GetEngine().Service<engine::FileInbox>();
  harness.StepFrames(2);  // nobody opens them yet: they wait
  EXPECT_TRUE(fs::exists(*first));
  inbox.SetHandler([&](const fs::path& file) { passed.push_back(file); });
  harness.StepFrames(1);
  ASSERT_EQ(passed.size(), 1u);
  EXPECT_EQ(passed[0], *first);
  engine::Result<fs::path> second = engine::HandToInbox(data, source.Path() / "second.png");
  ASSERT_TRUE(second.Ok()) << second.Error();
  // Half a second after the last look the next one is not due yet. The further second brings the
  // total to 1.5, which is past it.
  harness.StepSeconds(0.5);
  EXPECT_EQ(passed.size(), 1u) << "looked at about once a second, and the first is not passed twice";
  harness.StepSeconds(1.0);
  ASSERT_EQ(passed.size(), 2u);
  EXPECT_EQ(passed[1], *second);
  std::ifstream copied(*second);
  std::string bytes;
  copied >> bytes;
  EXPECT_EQ(bytes, "two");
}

}  // namespace
