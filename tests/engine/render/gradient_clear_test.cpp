// The bands a gradient is cleared with cover the target once from the bottom up, and every row's band
// colour is within one 8-bit level of what a quad with those colours at its edges shows in that row.
#include "engine/render/gradient_clear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// Rounds to the nearest 8-bit step, so 0.5 becomes 128. Colours are compared as the levels a
// screen would show, not as floats.
int Level(float value) { return static_cast<int>(std::lround(value * 255.0f)); }

TEST(GradientBands, CoverEveryRowOnceWithinOneLevelOfTheQuad) {
  struct Case {
    const char* name;
    int height;
    Color top, bottom;
    size_t bands;  // 0: not checked
  };
  const Color menuTop{0xF8 / 255.0f, 0xF9 / 255.0f, 0xFD / 255.0f, 1};
  // From top to bottom red falls from 248 to 217, green from 249 to 224 and blue from 253 to 242.
  // The largest difference is 31 levels, the number of bands expected at all three heights. Black
  // to white spans 255 levels but has only 200 rows, so there each row is a band.
  const Color menuBottom{0xD9 / 255.0f, 0xE0 / 255.0f, 0xF2 / 255.0f, 1};
  for (const Case& c :
       {Case{"the menu's colours, phone", 960, menuTop, menuBottom, 31},
        Case{"the menu's colours, tall", 1920, menuTop, menuBottom, 31},
        Case{"the menu's colours, odd height", 719, menuTop, menuBottom, 31},
        Case{"black to white, fewer rows than bands", 200, Color{0, 0, 0, 1}, Color::White(), 200},
        Case{"red over half-transparent blue", 333, Color{1, 0, 0, 1}, Color{0, 0, 1, 0.5f}, 0},
        Case{"one colour", 500, menuBottom, menuBottom, 1}, Case{"one row", 1, menuTop, menuBottom, 1}}) {
    SCOPED_TRACE(c.name);
    const std::vector<GradientBand> bands = GradientBands(c.height, c.top, c.bottom);
    if (c.bands != 0) {
      EXPECT_EQ(bands.size(), c.bands);
    }
    int row = 0;
    for (const GradientBand& band : bands) {
      // A gap makes y larger than row and an overlap makes it smaller, so this one comparison
      // catches both.
      ASSERT_EQ(band.y, row) << "the bands follow one another from the bottom row";
      ASSERT_GT(band.height, 0);
      for (int y = band.y; y < band.y + band.height; ++y) {
        // Samples the middle of the row, with 0 at the bottom edge and 1 at the top. In a height
        // of 200, row 0 gives 0.0025 and row 199 gives 0.9975.
        const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(c.height);
        const float exact[4] = {c.bottom.r + (c.top.r - c.bottom.r) * t, c.bottom.g + (c.top.g - c.bottom.g) * t,
                                c.bottom.b + (c.top.b - c.bottom.b) * t, c.bottom.a + (c.top.a - c.bottom.a) * t};
        const float got[4] = {band.color.r, band.color.g, band.color.b, band.color.a};
        for (int k = 0; k < 4; ++k) {
          ASSERT_LE(std::abs(Level(got[k]) - Level(exact[k])), 1) << "row " << y << ", channel " << k;
        }
      }
      row += band.height;
    }
    EXPECT_EQ(row, c.height) << "the bands end at the top row";
  }
  // A target without rows gives no bands at all, and a negative height is treated the same way.
  EXPECT_TRUE(GradientBands(0, Color{0, 0, 0, 1}, Color::White()).empty());
  EXPECT_TRUE(GradientBands(-3, Color{0, 0, 0, 1}, Color::White()).empty());
}

}  // namespace
}  // namespace engine
