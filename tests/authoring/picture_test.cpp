// The picture reader of make-puzzle: only regular files are read, and a large picture is cut at a
// reduced size whose colours are the area averages of the original.
#include "authoring/picture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace game {
namespace {

TEST(Picture, OnlyRegularFilesAreRead) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "prismora_picture_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "dir.png");
  const std::filesystem::path fifo = folder / "fifo.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& path : {folder / "dir.png", fifo}) {
    const auto picture = LoadPicturePng(path);  // a FIFO would block a plain read
    ASSERT_FALSE(picture);
    EXPECT_NE(picture.Error().find("not a regular file"), std::string::npos) << picture.Error();
  }
  std::filesystem::remove_all(folder);
}

TEST(Picture, ALargePictureIsReducedForCuttingByAreaAverage) {
  Picture picture;
  picture.width = 4100;
  picture.height = 1000;
  picture.rgba.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
  // Left half opaque red, right half transparent.
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width / 2; ++x) {
      uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
      p[0] = 255;
      p[3] = 255;
    }
  }
  const Picture reduced = ReducedForCutting(picture);
  EXPECT_EQ(reduced.width, kCutSide);
  EXPECT_EQ(reduced.height, 499);
  EXPECT_EQ(reduced.Pixel(10, 10)[0], 255);
  EXPECT_EQ(reduced.Alpha(10, 10), 255);
  EXPECT_EQ(reduced.Alpha(kCutSide - 10, 10), 0);
  const Picture small = ReducedForCutting(reduced);
  EXPECT_EQ(small.width, reduced.width);
  EXPECT_EQ(small.rgba, reduced.rgba);
}

}  // namespace
}  // namespace game
