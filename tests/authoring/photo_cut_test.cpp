// The photo cut: pieces gather where the picture has detail, a piece's colour leans to the larger side of
// an outline it straddles, the contrast stretch, and the preset's values.
#include "authoring/photo_cut.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "authoring/picture.h"
#include "authoring/piece_color.h"
#include "authoring/point_sampling.h"
#include "authoring/puzzle_maker.h"
#include "authoring/triangle_raster.h"

namespace {

game::Picture OpaquePicture(int width, int height) {
  game::Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
  return picture;
}

// Left half flat grey with one faint outline; right half busy, as foliage or hair: blobs of moderate
// contrast over a mid tone, so both cuts place edge points there.
game::Picture HalfFlatHalfBusy() {
  constexpr int kSide = 320;
  game::Picture picture = OpaquePicture(2 * kSide, kSide);
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> shade(90, 170);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < 2 * kSide; ++x) {
      uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * 2 * kSide + x) * 4];
      uint8_t value = 128;
      if (x < kSide) {
        value = y < kSide / 2 ? 120 : 136;
      } else if ((x / 4 + y / 4) % 2 == 0) {
        value = static_cast<uint8_t>(shade(rng));
      }
      p[0] = p[1] = p[2] = value;
    }
  }
  return picture;
}

// Pieces (triangles of the whole-picture mesh, picture space centred on the origin) whose centroid lies
// in the right (busy) half, and in the left (flat) half.
std::pair<int, int> BusyAndFlatPieces(const game::MakePuzzleOptions& options) {
  const auto made = game::MakePuzzle(HalfFlatHalfBusy(), options);
  EXPECT_TRUE(made) << made.Error();
  int busy = 0, flat = 0;
  if (made) {
    const auto& vertices = made->pictureMesh->Vertices();
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
      (vertices[i].x + vertices[i + 1].x + vertices[i + 2].x > 0 ? busy : flat)++;
    }
  }
  return {busy, flat};
}

TEST(PhotoCut, PiecesGatherWhereThePictureIsBusy) {
  game::MakePuzzleOptions plain;
  plain.uid = "halves";
  plain.pieces = 400;
  game::MakePuzzleOptions photo = game::PhotoCutOptions(plain);
  photo.pieces = plain.pieces;
  const auto [plainBusy, plainFlat] = BusyAndFlatPieces(plain);
  const auto [photoBusy, photoFlat] = BusyAndFlatPieces(photo);
  // The same number of pieces, moved: the busy half takes clearly more of them than in the plain cut.
  EXPECT_NEAR(photoBusy + photoFlat, plainBusy + plainFlat, (plainBusy + plainFlat) * 0.1);
  const double plainRatio = static_cast<double>(plainBusy) / plainFlat;
  const double photoRatio = static_cast<double>(photoBusy) / photoFlat;
  EXPECT_GT(photoRatio, 1.5 * plainRatio)
      << "plain " << plainBusy << "/" << plainFlat << ", photo " << photoBusy << "/" << photoFlat;
  EXPECT_GT(photoBusy, 2 * photoFlat);
}

TEST(PhotoCut, CentreWeightGathersPointsNearTheCentre) {
  // Evenly busy everywhere: only the centre weight makes the middle third of the box denser.
  game::Picture picture = OpaquePicture(300, 300);
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> shade(60, 200);
  for (size_t i = 0; i < picture.rgba.size(); i += 4) picture.rgba[i] = picture.rgba[i + 1] = picture.rgba[i + 2] = 0;
  for (int y = 0; y < 300; y += 3) {
    for (int x = 0; x < 300; x += 3) {
      const auto value = static_cast<uint8_t>(shade(rng));
      for (int k = 0; k < 9; ++k) {
        uint8_t* p = &picture.rgba[(static_cast<size_t>(y + k / 3) * 300 + x + k % 3) * 4];
        p[0] = p[1] = p[2] = value;
      }
    }
  }
  auto middleThird = [&](float centreWeight) {
    int inside = 0;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      const auto points = game::SamplePuzzlePoints(
          picture, {0, 0, 300, 300},
          {.targetTriangles = 600, .edgeShare = 1.0f, .seed = seed, .detailGamma = 0.5f, .centreWeight = centreWeight});
      for (const auto& p : points) inside += p.x > 100 && p.x < 200 && p.y > 100 && p.y < 200;
    }
    return inside;
  };
  const int even = middleThird(0.0f), weighed = middleThird(1.0f);
  EXPECT_GT(weighed, even * 12 / 10) << even << " -> " << weighed;
}

TEST(PhotoCut, SharpenedSteepensAnEdgeAndLeavesFlatAreasAndCanvasAlone) {
  // A dark/light step on the left of a 16 x 8 picture whose right quarter is transparent canvas.
  game::Picture picture = OpaquePicture(16, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * 16 + x) * 4];
      p[0] = p[1] = p[2] = x < 4 ? 60 : 180;
      if (x >= 12) p[0] = p[1] = p[2] = p[3] = 0;
    }
  }
  const game::Picture sharp = game::Sharpened(picture, 2, 1.0f);
  auto value = [&](const game::Picture& pic, int x) { return static_cast<int>(pic.Pixel(x, 4)[0]); };
  EXPECT_LT(value(sharp, 3), 60);    // the dark side of the step darker
  EXPECT_GT(value(sharp, 4), 180);   // the light side lighter
  EXPECT_EQ(value(sharp, 0), 60);    // flat, beyond the blur's reach of the step
  EXPECT_EQ(value(sharp, 11), 180);  // beside the canvas: only visible pixels are averaged
  EXPECT_EQ(value(sharp, 13), 0);
  EXPECT_EQ(sharp.Pixel(13, 4)[3], 0);
  const game::Picture strong = game::Sharpened(picture, 2, 4.0f);
  EXPECT_EQ(value(strong, 3), 0);  // clamped
  EXPECT_EQ(value(strong, 4), 255);
}

TEST(PhotoCut, AStraddledOutlineLeansToTheLargerSide) {
  // The triangle's covered pixels: the first 70 % (top rows) white, the rest black.
  game::Picture picture = OpaquePicture(64, 64);
  const std::array<glm::dvec2, 3> corners{glm::dvec2{2, 2}, glm::dvec2{62, 8}, glm::dvec2{20, 60}};
  std::vector<std::pair<int, int>> covered;
  game::ForEachCoveredPixel(corners, 64, 64, [&](int x, int y) { covered.emplace_back(x, y); });
  ASSERT_GT(covered.size(), 500u);
  const size_t whiteCount = covered.size() * 7 / 10;
  for (size_t i = 0; i < covered.size(); ++i) {
    uint8_t* p = &picture.rgba[(static_cast<size_t>(covered[i].second) * 64 + covered[i].first) * 4];
    p[0] = p[1] = p[2] = i < whiteCount ? 255 : 0;
  }
  const double mean = static_cast<double>(whiteCount) / covered.size();
  struct Case {
    float medianWeight;
    double expected;
  };
  for (const Case& c : {Case{0.0f, mean}, Case{0.5f, 0.5 + 0.5 * mean}, Case{1.0f, 1.0}}) {
    SCOPED_TRACE(c.medianWeight);
    const auto color = game::PieceColor(picture, corners, 128, c.medianWeight);
    ASSERT_TRUE(color);
    EXPECT_NEAR(color->r, c.expected, 1e-4);
    EXPECT_EQ(color->r, color->b);
    EXPECT_EQ(color->a, 1.0f);
  }
  // Transparent canvas stays out, with the median too.
  for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 0;
  EXPECT_FALSE(game::PieceColor(picture, corners, 128, 0.5f));
}

TEST(PhotoCut, ContrastMovesColoursFromTheirMeanAndClamps) {
  std::vector<engine::Color> colors{{0.2f, 0.5f, 0.9f, 0.5f}, {0.5f, 0.5f, 0.1f, 1.0f}, {0.8f, 0.5f, 0.5f, 1.0f}};
  const std::vector<engine::Color> before = colors;
  game::StretchContrast(colors, 0.0f);
  EXPECT_EQ(colors, before);
  game::StretchContrast(colors, 1.0f);  // twice as far from the mean (0.5, 0.5, 0.5)
  EXPECT_NEAR(colors[0].r, 0.0f, 1e-6);
  EXPECT_NEAR(colors[1].r, 0.5f, 1e-6);
  EXPECT_NEAR(colors[2].r, 1.0f, 1e-6);
  EXPECT_NEAR(colors[0].b, 1.0f, 1e-6);  // 0.5 + 0.4 * 2 clamped
  EXPECT_NEAR(colors[1].b, 0.0f, 1e-6);  // 0.5 - 0.4 * 2 clamped
  EXPECT_NEAR(colors[2].b, 0.5f, 1e-6);
  for (const auto& c : colors) EXPECT_FLOAT_EQ(c.g, 0.5f);
  EXPECT_EQ(colors[0].a, 0.5f);
}

TEST(PhotoCut, PresetSetsThePhotoValuesAndKeepsTheRest) {
  game::MakePuzzleOptions base;
  base.uid = "portrait";
  base.seed = 7;
  base.piecesMaterial = "mine";
  const game::MakePuzzleOptions photo = game::PhotoCutOptions(base);
  EXPECT_EQ(photo.pieces, game::kPhotoCutPieces);
  EXPECT_FLOAT_EQ(photo.edgeShare, 0.8f);
  EXPECT_FLOAT_EQ(photo.detailGamma, 0.5f);
  EXPECT_FLOAT_EQ(photo.centreWeight, 1.0f);
  EXPECT_FLOAT_EQ(photo.sharpen, 0.5f);
  EXPECT_FLOAT_EQ(photo.medianWeight, 0.5f);
  EXPECT_FLOAT_EQ(photo.contrast, 0.12f);
  EXPECT_EQ(photo.uid, "portrait");
  EXPECT_EQ(photo.seed, 7u);
  EXPECT_EQ(photo.piecesMaterial, "mine");
  // The plain options leave every photo step off.
  const game::MakePuzzleOptions plain;
  EXPECT_EQ(plain.detailGamma, 0.0f);
  EXPECT_EQ(plain.centreWeight, 0.0f);
  EXPECT_EQ(plain.sharpen, 0.0f);
  EXPECT_EQ(plain.medianWeight, 0.0f);
  EXPECT_EQ(plain.contrast, 0.0f);
}

}  // namespace
