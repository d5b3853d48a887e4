// The player's pictures: JPEG decoded with its EXIF orientation applied, and the cut on a worker's
// terms (progress reported, a stop honoured, the game's own generator untouched).
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <array>
#include <stop_token>
#include <vector>

#include "authoring/picture.h"
#include "authoring/puzzle_maker.h"
#include "engine/math/random.h"

namespace game {
namespace {

// A 4 x 2 picture: the left half red, the right half blue, encoded as JPEG with an APP1 segment whose
// Orientation is `orientation` (none for 0), in the byte order `little`.
std::vector<uint8_t> Jpeg(int orientation, bool little = false) {
  // The encoded picture is 32 x 16, with the colour step at x = 16, a multiple of JPEG's 8 x 8
  // blocks, so no block mixes red and blue.
  std::vector<uint8_t> rgb;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool left = x < 16;
      rgb.insert(rgb.end(), {static_cast<uint8_t>(left ? 250 : 0), 0, static_cast<uint8_t>(left ? 0 : 250)});
    }
  }
  std::vector<uint8_t> jpeg;
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) {
        // The encoder delivers the file in several chunks through a plain function pointer, which
        // cannot capture, so the vector travels as `context` and each call appends to it.
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &jpeg, 32, 16, 3, rgb.data(), 95);
  if (orientation == 0) return jpeg;
  // For example, 0x0112 is stored as 12 01 when `little` is set and as 01 12 otherwise.
  auto u16 = [&](uint16_t v) {
    return little ? std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}
                  : std::vector<uint8_t>{static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  };
  std::vector<uint8_t> tiff{static_cast<uint8_t>(little ? 'I' : 'M'), static_cast<uint8_t>(little ? 'I' : 'M')};
  auto append = [&](const std::vector<uint8_t>& part) { tiff.insert(tiff.end(), part.begin(), part.end()); };
  append(u16(42));
  // The first directory starts at offset 8, right after the header: two order bytes, the two of 42
  // and these four.
  append(little ? std::vector<uint8_t>{8, 0, 0, 0} : std::vector<uint8_t>{0, 0, 0, 8});
  append(u16(1));                                                       // one entry
  append(u16(0x0112)), append(u16(3)), append(u16(0)), append(u16(1));  // tag, SHORT, count 1 (32 bits)
  append(u16(static_cast<uint16_t>(orientation))), append(u16(0));
  std::vector<uint8_t> segment{'E', 'x', 'i', 'f', 0, 0};
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  // The length counts its own two bytes but not the marker: 6 for the Exif prefix, 22 of TIFF data
  // and 2 make 30. It is big-endian whatever `little` says.
  const size_t length = segment.size() + 2;
  std::vector<uint8_t> app1{0xFF, 0xE1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  app1.insert(app1.end(), segment.begin(), segment.end());
  // The segment goes straight after the two-byte start marker, so its length sits at bytes 4 and 5
  // of the file; the damaged-Exif test relies on that.
  jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
  return jpeg;
}

// The margins absorb JPEG loss, as the stored red of 250 need not come back exactly.
bool IsRed(const Picture& p, int x, int y) { return p.Pixel(x, y)[0] > 200 && p.Pixel(x, y)[2] < 60; }

TEST(OwnPicture, AJpegStandsAsItsExifOrientationSays) {
  struct Case {
    int orientation;
    bool little;
    int width, height;
    std::array<int, 2> redAt;  // a pixel that must be red
  };
  // Stored: red left, blue right. 3 turns it half round (red right); 6 a quarter clockwise (red on top);
  // 8 a quarter the other way (red below).
  for (const Case& c : {Case{0, false, 32, 16, {2, 8}}, Case{1, false, 32, 16, {2, 8}}, Case{3, false, 32, 16, {29, 8}},
                        Case{3, true, 32, 16, {29, 8}}, Case{6, false, 16, 32, {8, 2}}, Case{8, true, 16, 32, {8, 29}},
                        Case{2, false, 32, 16, {29, 8}}}) {
    // Half a turn takes the stored pixel (2, 8) to x = 31 - 2 = 29. Orientation 2 mirrors left to
    // right and puts red there too. The quarter turns also swap width and height.
    const std::vector<uint8_t> bytes = Jpeg(c.orientation, c.little);
    EXPECT_EQ(JpegExifOrientation(bytes), c.orientation == 0 ? 1 : c.orientation);
    auto picture = DecodePicture(bytes);
    ASSERT_TRUE(picture) << picture.Error();
    EXPECT_EQ(picture->width, c.width) << c.orientation;
    EXPECT_EQ(picture->height, c.height) << c.orientation;
    EXPECT_TRUE(IsRed(*picture, c.redAt[0], c.redAt[1])) << c.orientation;
    EXPECT_EQ(picture->Pixel(0, 0)[3], 255) << "a JPEG is opaque";
  }
}

TEST(OwnPicture, DamagedExifAndForeignFilesAreHandled) {
  std::vector<uint8_t> bytes = Jpeg(6);
  // The high length byte turns 0x001E (30) into 0xFF1E (65310), and the reader must then fall back
  // to 1, upright.
  bytes[4] = 0xFF;  // the APP1 length now runs past the file
  EXPECT_EQ(JpegExifOrientation(bytes), 1);
  EXPECT_FALSE(DecodePicture(std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a'}));
  std::vector<uint8_t> cut = Jpeg(0);
  cut.resize(cut.size() / 3);
  EXPECT_FALSE(DecodePicture(cut)) << "a cut-off JPEG";
}

Picture Gradient() {
  Picture picture;
  picture.width = picture.height = 64;
  picture.rgba.resize(64 * 64 * 4);
  for (size_t i = 0; i < picture.rgba.size(); i += 4) {
    // `i / 4` is the pixel index, and a row takes 64 * 4 = 256 bytes, so red follows the column
    // and green the row. Both peak at 63 * 4 = 252, which fits a byte.
    picture.rgba[i] = static_cast<uint8_t>(i / 4 % 64 * 4), picture.rgba[i + 1] = static_cast<uint8_t>(i / 256 * 4);
    picture.rgba[i + 2] = 128, picture.rgba[i + 3] = 255;
  }
  return picture;
}

TEST(OwnPicture, TheCutReportsRisingProgressKeepsTheGamesGeneratorAndStopsWhenAsked) {
  MakePuzzleOptions options;
  options.uid = "mine_test";
  options.pieces = 60;
  engine::Random::InitState(7);
  const float expected = engine::Random::Value();
  // Seeding again rewinds the generator, so the draw after the cut equals `expected` only if the
  // cut left the state alone.
  engine::Random::InitState(7);
  std::vector<float> reports;
  // The default stop token can never ask for a stop, and 0.3 is the floor that the first report is
  // held to.
  auto made = MakePuzzle(Gradient(), options, CutProgress{{}, [&](float done) { reports.push_back(done); }}, 0.3f);
  ASSERT_TRUE(made) << made.Error();
  EXPECT_EQ(engine::Random::Value(), expected) << "the cut drew from the game's generator";
  ASSERT_FALSE(reports.empty());
  EXPECT_GE(reports.front(), 0.3f);
  EXPECT_EQ(reports.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));

  auto again = MakePuzzle(Gradient(), options);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->templateJson, made->templateJson) << "the same seed cuts the same puzzle";

  std::stop_source stop;
  // The stop is requested before the cut begins, so the result does not depend on timing.
  stop.request_stop();
  auto stopped = MakePuzzle(Gradient(), options, CutProgress{stop.get_token(), {}});
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.Error(), kCutStopped);
}

TEST(OwnPicture, AGeneratorOfItsOwnDrawsWhatTheGamesDrawsAfterTheSameSeed) {
  engine::RandomGenerator own(1234);
  engine::Random::InitState(1234);
  // Float and integer draws alternate on one state, so a draw that consumed a different amount
  // would also shift the ones after it.
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(own.Range(-3.0f, 3.0f), engine::Random::Range(-3.0f, 3.0f));
    EXPECT_EQ(own.Range(0, 17), engine::Random::Range(0, 17));
  }
}

}  // namespace
}  // namespace game
