// Whole-file reads, atomic writes (also when the writer is killed mid-write) and wildcard listing.
#include "engine/io/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>

#include "engine/testing/temp_dir.h"

namespace {

using engine::testing::TempDir;

TEST(FileIo, ReadsBackWhatWasWrittenAndReplacesItWithoutLeftovers) {
  TempDir dir;
  std::filesystem::path file = dir.Path() / "GeneralSettings.bytes";
  ASSERT_TRUE(engine::WriteFileAtomically(file, std::string_view("first")).Ok());
  ASSERT_TRUE(engine::WriteFileAtomically(file, std::string_view("second, longer")).Ok());
  engine::Result<std::vector<uint8_t>> read = engine::ReadWholeFile(file);
  ASSERT_TRUE(read.Ok()) << read.Error();
  EXPECT_EQ(engine::BytesAsText(*read), "second, longer");
  EXPECT_EQ(engine::ListFiles(dir.Path(), "*").size(), 1u) << "no temporary file is left beside the target";

  std::vector<uint8_t> bytes{0, 1, 2, 255};
  ASSERT_TRUE(engine::WriteFileAtomically(file, std::span<const uint8_t>(bytes)).Ok());
  EXPECT_EQ(*engine::ReadWholeFile(file), bytes);
  ASSERT_TRUE(engine::WriteFileAtomically(file, std::string_view()).Ok());
  EXPECT_TRUE(engine::ReadWholeFile(file).Ok());
  EXPECT_TRUE(engine::ReadWholeFile(file)->empty());
}

TEST(FileIo, RefusesWhatIsNotARegularFile) {
  TempDir dir;
  std::filesystem::path fifo = dir.Path() / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir.Path() / "folder");

  EXPECT_FALSE(engine::ReadWholeFile(dir.Path() / "missing").Ok());
  EXPECT_FALSE(engine::ReadWholeFile(dir.Path() / "folder").Ok());
  EXPECT_FALSE(engine::ReadWholeFile(fifo).Ok()) << "a pipe without a writer must not hang the reader";
  EXPECT_FALSE(engine::ReadWholeFile("/dev/zero").Ok()) << "a device must not flood the reader";

  struct Refused {
    std::filesystem::path target;
    std::string messageStart;
  };
  for (const Refused& c : {Refused{dir.Path() / "folder", "Not a regular file: " + (dir.Path() / "folder").string()},
                           Refused{fifo, "Not a regular file: " + fifo.string()},
                           Refused{dir.Path() / "no" / "such" / "folder",
                                   "Cannot create " + (dir.Path() / "no" / "such" / "folder").string() + ".tmp-"}}) {
    const engine::Status written = engine::WriteFileAtomically(c.target, std::string_view("x"));
    ASSERT_FALSE(written.Ok()) << c.target;
    EXPECT_EQ(written.Error().rfind(c.messageStart, 0), 0u) << written.Error();
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "folder"));
}

// Every writer opens its file without following a link and without waiting: a link planted in the
// name's place is not written through (the file it points at stays as it was), a FIFO without a reader
// and a device are refused at once, and only a regular file (or a new one) is written.
TEST(FileIo, WritersRefuseLinksPipesAndDevicesWithoutWaiting) {
  TempDir dir;
  const std::filesystem::path outside = dir.Path() / "outside.txt";
  ASSERT_TRUE(engine::WriteFileAtomically(outside, std::string_view("keep")).Ok());
  const std::filesystem::path link = dir.Path() / "analytics.jsonl";
  std::filesystem::create_symlink(outside, link);
  const std::filesystem::path fifo = dir.Path() / "attribution.jsonl";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir.Path() / "folder");

  using Writer = std::function<engine::Status(const std::filesystem::path&)>;
  const std::vector<std::pair<const char*, Writer>> writers = {
      {"append", [](const auto& path) { return engine::AppendToFile(path, "line\n"); }},
      {"whole", [](const auto& path) { return engine::WriteWholeFile(path, std::span<const uint8_t>()); }},
      {"open",
       [](const auto& path) {
         return engine::Status(engine::OpenForWriting(path, O_CREAT) ? engine::Status() : engine::Failure("refused"));
       }},
  };
  for (const auto& [name, write] : writers) {
    for (const std::filesystem::path& target :
         {link, fifo, dir.Path() / "folder", std::filesystem::path("/dev/null")}) {
      EXPECT_FALSE(write(target).Ok()) << name << " " << target;
    }
    const std::filesystem::path plain = dir.Path() / (std::string(name) + ".txt");
    EXPECT_TRUE(write(plain).Ok()) << name;
    EXPECT_TRUE(write(plain).Ok()) << name << ": an existing regular file is written again";
  }
  EXPECT_EQ(engine::BytesAsText(*engine::ReadWholeFile(outside)), "keep");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(engine::BytesAsText(*engine::ReadWholeFile(dir.Path() / "append.txt")), "line\nline\n");
  // The atomic writer's temporary file is opened the same way; the link itself is replaced, never
  // written through.
  ASSERT_TRUE(engine::WriteFileAtomically(link, std::string_view("new")).Ok());
  EXPECT_EQ(engine::BytesAsText(*engine::ReadWholeFile(outside)), "keep");
  EXPECT_EQ(engine::BytesAsText(*engine::ReadWholeFile(link)), "new");
}

TEST(FileIo, ReadsRefuseFilesOverTheirBound) {
  TempDir dir;
  const std::filesystem::path file = dir.Path() / "notifications.json";
  ASSERT_TRUE(engine::WriteFileAtomically(file, std::string(100, 'x')).Ok());
  EXPECT_TRUE(engine::ReadWholeFile(file, 100).Ok());
  const auto refused = engine::ReadWholeFile(file, 99);
  ASSERT_FALSE(refused.Ok());
  EXPECT_EQ(refused.Error(), "Larger than the 99 bytes it may have: " + file.string());
}

TEST(FileIo, WildcardMatching) {
  struct Case {
    const char* name;
    const char* wildcard;
    bool matches;
  } cases[] = {
      {"pack_0.bytes", "pack_*.bytes", true},
      {"pack_12.bytes", "pack_*.bytes", true},
      {"pack_.bytes", "pack_*.bytes", true},
      {"pack_0.bytes.tmp", "pack_*.bytes", false},
      {"xpack_0.bytes", "pack_*.bytes", false},
      {"Locale_ru.bytes", "Locale_??.bytes", true},
      {"Locale_r.bytes", "Locale_??.bytes", false},
      {"a.b.c", "*.*", true},
      {"abc", "a*b*c*", true},
      {"abc", "a*b", false},
      {"", "*", true},
      {"", "?", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::MatchesWildcard(c.name, c.wildcard), c.matches) << c.name << " ~ " << c.wildcard;
}

TEST(FileIo, ListsRegularFilesOfOneFolderSortedByName) {
  TempDir dir;
  for (const char* name : {"pack_2.bytes", "pack_0.bytes", "GeneralSettings.bytes", "pack_1.bytes.part"}) {
    ASSERT_TRUE(engine::WriteFileAtomically(dir.Path() / name, std::string_view("x")).Ok());
  }
  std::filesystem::create_directory(dir.Path() / "pack_9.bytes");  // a folder is not listed
  std::filesystem::create_directory(dir.Path() / "sub");
  ASSERT_TRUE(engine::WriteFileAtomically(dir.Path() / "sub" / "pack_5.bytes", std::string_view("x")).Ok());

  std::vector<std::filesystem::path> files = engine::ListFiles(dir.Path(), "pack_*.bytes");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].filename(), "pack_0.bytes");
  EXPECT_EQ(files[1].filename(), "pack_2.bytes");
  EXPECT_TRUE(engine::ListFiles(dir.Path() / "missing", "*").empty());
}

// A child rewrites one file in a loop, each version a run of one letter, and is killed at a random
// moment: the file then holds one whole version, never a mix or a cut.
TEST(FileIo, AtomicWriteKilledMidWayLeavesTheOldOrTheNewFile) {
  TempDir dir;
  std::filesystem::path file = dir.Path() / "settings.bytes";
  ASSERT_TRUE(engine::WriteFileAtomically(file, std::string(200000, 'a')).Ok());
  std::mt19937 random(15);
  for (int round = 0; round < 30; ++round) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      for (int version = 0;; ++version) {
        char letter = static_cast<char>('a' + version % 26);
        size_t size = 100000 + static_cast<size_t>(version % 7) * 20000;
        (void)engine::WriteFileAtomically(file, std::string(size, letter));
        if (version == 0 && write(pipeEnds[1], "w", 1) != 1) _exit(1);
      }
    }
    close(pipeEnds[1]);
    // Most rounds wait until the child finished one write, so the kill lands among the writes however
    // slow the machine is; the others may also kill it before its first.
    char done = 0;
    if (round % 3 != 0) {
      ASSERT_EQ(read(pipeEnds[0], &done, 1), 1);
    }
    close(pipeEnds[0]);
    usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    engine::Result<std::vector<uint8_t>> read = engine::ReadWholeFile(file);
    ASSERT_TRUE(read.Ok()) << read.Error();
    ASSERT_GE(read->size(), 100000u);
    std::string_view text = engine::BytesAsText(*read);
    ASSERT_EQ(text.find_first_not_of(text[0]), std::string_view::npos) << "round " << round << ": a mixed file";
  }
}

}  // namespace
