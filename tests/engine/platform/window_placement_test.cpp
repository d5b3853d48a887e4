// WindowPlacement: a new window fitted to the display, the stored placement used again when it still
// fits, and the stored file read back or refused.
#include "engine/platform/window_placement.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <vector>

#include "engine/testing/temp_dir.h"

namespace engine {
void PrintTo(const WindowRect& r, std::ostream* out) { *out << r.x << "," << r.y << " " << r.width << "x" << r.height; }
}  // namespace engine

namespace {

using engine::WindowRect;

TEST(WindowPlacement, ANewWindowIsPortraitWithinNineTenthsOfTheUsableHeightAndCentred) {
  struct Case {
    WindowRect display;
    WindowRect want;
  };
  for (const Case& c : {
           // 1600 x 900 with a 40 px task bar: 540 x 960 would be cut off; 774 px is 90 % of 860.
           Case{{0, 0, 1600, 860}, {582, 43, 435, 774}},
           Case{{0, 0, 1920, 1160}, {690, 100, 540, 960}},             // fits as it is
           Case{{1920, 0, 2560, 1400}, {1920 + 1010, 220, 540, 960}},  // a second display to the right
           Case{{0, 0, 400, 2000}, {0, 644, 400, 711}},                // narrower than the window: width bounds it
       }) {
    const std::vector<WindowRect> displays{c.display};
    EXPECT_EQ(engine::ChooseWindowRect(std::nullopt, displays, 540, 960), c.want)
        << c.display.width << "x" << c.display.height;
  }
  EXPECT_EQ(engine::ChooseWindowRect(std::nullopt, {}, 540, 960), (WindowRect{0, 0, 540, 960})) << "no display known";
}

TEST(WindowPlacement, TheStoredPlaceIsUsedWhileItStillFits) {
  const std::vector<WindowRect> displays{{0, 0, 1600, 860}, {1600, 0, 1920, 1040}};
  struct Case {
    WindowRect saved;
    WindowRect want;
  };
  for (const Case& c : {
           Case{{100, 50, 700, 500}, {100, 50, 700, 500}},      // a landscape window the player made
           Case{{1700, 10, 600, 1000}, {1700, 10, 600, 1000}},  // on the second display
           Case{{1500, 10, 600, 1000}, {1500, 10, 600, 1000}},  // mostly on the second display
           Case{{10, 10, 800, 2000}, {10, 10, 800, 860}},       // taller than its display: cut down
           Case{{5000, 5000, 500, 500}, {582, 43, 435, 774}},   // off every display: a new window
       }) {
    EXPECT_EQ(engine::ChooseWindowRect(c.saved, displays, 540, 960), c.want) << c.saved.x << "," << c.saved.y;
  }
}

TEST(WindowPlacement, TheFileIsWrittenAndReadBackAndBadFilesAreIgnored) {
  engine::testing::TempDir dir;
  const auto file = dir.Path() / engine::kWindowPlacementFile;
  EXPECT_FALSE(engine::ReadWindowPlacement(file)) << "no file yet";
  ASSERT_TRUE(engine::WriteWindowPlacement(file, {-20, 30, 640, 480}).Ok());
  EXPECT_EQ(engine::ReadWindowPlacement(file), (WindowRect{-20, 30, 640, 480}));
  for (const char* text :
       {"", "1 2 3", "a b c d", "0 0 0 480", "0 0 640 -1", "0 0 999999 480", "99999999999 0 640 480"}) {
    std::ofstream(file) << text;
    EXPECT_FALSE(engine::ReadWindowPlacement(file)) << text;
  }
  EXPECT_FALSE(engine::ReadWindowPlacement(dir.Path())) << "a folder is not a placement";
}

}  // namespace
