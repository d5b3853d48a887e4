// The player's own pictures through the game's command line: a picture added with --add-picture is
// stored, listed after a restart and played to a solve by autoplay; it exports and imports as a puzzle
// file. A refused picture exits 1 and stores nothing; a damaged stored puzzle is skipped with one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/io/file_io.h"
#include "engine/render/texture.h"
#include "engine/testing/temp_dir.h"
#include "game_run_support.h"

namespace {

namespace fs = std::filesystem;
using game_run_test::GameRun;
using game_run_test::RunGame;

GameRun Prismora(const fs::path& data, const std::string& arguments) {
  return RunGame("", "--headless --offline --data-dir " + data.string() + " " + arguments);
}

// A picture of `width` x `height` of four coloured quarters (alpha `alpha`), as a PNG file.
fs::path WritePicture(const fs::path& path, int width, int height, uint8_t alpha = 255) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = x < width / 2 ? 230 : 20, p[1] = y < height / 2 ? 200 : 40, p[2] = 120, p[3] = alpha;
    }
  }
  const std::vector<uint8_t> png = engine::EncodePngBottomUp(width, height, 4, rgba.data());
  EXPECT_TRUE(engine::WriteWholeFile(path, png));
  return path;
}

std::vector<fs::path> Stored(const fs::path& data) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(data / "data" / "my_pictures", ec)) files.push_back(entry.path());
  return files;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(OwnPuzzlesApp, AnAddedPictureIsStoredListedAfterARestartPlayedToASolveAndSent) {
  const engine::testing::TempDir dir("prismora-own-puzzles");
  const fs::path data = dir.Path() / "game";
  // Every shipped puzzle solved first, so the gallery's next puzzle is the player's own.
  ASSERT_EQ(Prismora(data, "--test-solve-loop --frames 600").code, 0);

  const fs::path picture = WritePicture(dir.Path() / "quarters.png", 120, 90);
  const GameRun added = Prismora(data, "--add-picture " + picture.string());
  ASSERT_EQ(added.code, 0) << added.output;
  EXPECT_NE(added.output.find("Cutting " + picture.string() + ": 100%"), std::string::npos) << added.output;
  std::smatch match;
  ASSERT_TRUE(std::regex_search(added.output, match, std::regex("Added picture \\S+ as pack_mine/(mine_[0-9a-f]{8})")))
      << added.output;
  const std::string uid = match[1];
  ASSERT_EQ(Stored(data).size(), 1u);
  const GameRun twice = Prismora(data, "--add-picture " + picture.string());
  EXPECT_EQ(twice.code, 0);
  EXPECT_EQ(Stored(data).size(), 1u) << "the same picture is the same puzzle";

  // What a run killed while writing leaves, and a damaged puzzle: neither is listed.
  const fs::path folder = data / "data" / "my_pictures";
  ASSERT_TRUE(engine::WriteWholeFile(folder / "mine_00000000.prismora.tmp-99-1", std::vector<uint8_t>(64, 1)));
  ASSERT_TRUE(engine::WriteWholeFile(folder / "mine_deadbeef.prismora", std::vector<uint8_t>(300, 7)));

  const GameRun played =
      RunGame("", "--headless --offline --autoplay --autoplay-puzzles 1 --data-dir " + data.string());
  ASSERT_EQ(played.code, 0) << played.output;
  EXPECT_NE(played.output.find("Autoplay solved pack_mine/" + uid + " at easy"), std::string::npos) << played.output;
  EXPECT_EQ(Count(played.output, "Skipped the stored puzzle"), 1u) << played.output;
  EXPECT_FALSE(fs::exists(folder / "mine_00000000.prismora.tmp-99-1"));

  // Sent: exported, and opened by another player's game as a bare argument.
  const fs::path sent = dir.Path() / "sent.prismora";
  const GameRun exported = Prismora(data, "--export-puzzle pack_mine/" + uid + " " + sent.string());
  ASSERT_EQ(exported.code, 0) << exported.output;
  const fs::path other = dir.Path() / "other";
  const GameRun opened = Prismora(other, sent.string());  // headless: imported, then the run ends
  ASSERT_EQ(opened.code, 0) << opened.output;
  EXPECT_NE(opened.output.find("Added puzzle pack_mine/" + uid + " from " + sent.string()), std::string::npos)
      << opened.output;
  ASSERT_EQ(Stored(other).size(), 1u);
  EXPECT_EQ(Stored(other)[0].filename(), uid + ".prismora");
}

TEST(OwnPuzzlesApp, APictureNamedOnTheCommandLineIsCutByTheRunningGame) {
  // The path of a dropped file: the game takes it from the platform's queue once its store is up.
  const engine::testing::TempDir dir("prismora-own-dropped");
  const fs::path picture = WritePicture(dir.Path() / "dropped.png", 80, 60);
  const GameRun run = Prismora(dir.Path() / "game", "--frames 400 " + picture.string());
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_TRUE(std::regex_search(run.output, std::regex("Added picture \\S+dropped.png as pack_mine/mine_[0-9a-f]{8}")))
      << run.output;
  EXPECT_EQ(Stored(dir.Path() / "game").size(), 1u);
}

TEST(OwnPuzzlesApp, ARefusedPictureExitsOneWithTheReasonAndStoresNothing) {
  const engine::testing::TempDir dir("prismora-own-refusals");
  const fs::path text = dir.Path() / "notes.png";
  { std::ofstream(text) << "not a picture"; }
  struct Case {
    fs::path file;
    const char* reason;
  };
  const std::vector<Case> cases{
      {text, "is not a PNG or JPEG picture"},
      {dir.Path() / "missing.jpg", "No such file"},
      {WritePicture(dir.Path() / "clear.png", 40, 30, 0), "fully transparent"},
      {WritePicture(dir.Path() / "huge.png", 4200, 4200), "pixels"},
  };
  for (const Case& c : cases) {
    const fs::path data = dir.Path() / ("data-" + c.file.stem().string());
    const GameRun run = Prismora(data, "--add-picture " + c.file.string());
    EXPECT_EQ(run.code, 1) << c.file << run.output;
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.file << ": " << run.output;
    EXPECT_TRUE(Stored(data).empty()) << c.file;
  }
  const GameRun foreign = Prismora(dir.Path() / "data-import", "--import " + text.string());
  EXPECT_EQ(foreign.code, 1) << foreign.output;
}

}  // namespace
