// Pictures are checked by their declared size before decoding: a file that declares too many pixels, or
// whose compressed data inflates past what its declared size needs, is refused quickly and says why; a
// normal picture passes and decodes.
#include "engine/render/picture_limits.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace engine {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  Put32(png, static_cast<uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  Put32(png, static_cast<uint32_t>(crc32(0, &png[start], static_cast<uInt>(png.size() - start))));
}

// An RGBA PNG declaring width × height whose image data is `raw` (filter bytes included), deflated.
std::vector<uint8_t> Png(uint32_t width, uint32_t height, const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  Put32(header, width);
  Put32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  Chunk(png, "IHDR", header);
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(size);
  compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", {});
  return png;
}

TEST(PictureLimits, RefusesWhatIsDeclaredTooLargeOrInflatesPastItsSize) {
  // 2 × 2 pixels, each row a filter byte and 8 bytes: a real picture.
  std::vector<uint8_t> rows(2 * 9, 200);
  rows[0] = rows[9] = 0;  // filter "none"
  const std::vector<uint8_t> good = Png(2, 2, rows);
  EXPECT_TRUE(CheckPictureBeforeDecode(good).Ok());
  const auto texture = Texture2D::LoadFromMemory(good, "good");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 2);

  // The same picture with its data chunk claiming 2 GB: the decoder would reserve that before noticing.
  std::vector<uint8_t> longChunk = good;
  const std::size_t dataAt = 8 + 25;  // after the signature and the header chunk
  longChunk[dataAt] = 0x7f;
  longChunk[dataAt + 1] = longChunk[dataAt + 2] = longChunk[dataAt + 3] = 0xff;

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"8000 × 8000 pixels", Png(8000, 8000, std::vector<uint8_t>(64, 0)), "declares 8000 × 8000 pixels, more than"},
      {"1 × 1 pixel with 64 MB of data", Png(1, 1, std::vector<uint8_t>(64u << 20, 0)),
       "inflates to more than the 5 bytes"},
      {"zero width", Png(0, 5, {}), "declares 0 × 5"},
      {"a chunk longer than the file", longChunk, "declares 2147483647 bytes, more than the file holds"},
  };
  for (const Case& c : cases) {
    const Status refused = CheckPictureBeforeDecode(c.bytes);
    ASSERT_FALSE(refused.Ok()) << c.what;
    EXPECT_NE(refused.Error().find(c.reason), std::string::npos) << c.what << ": " << refused.Error();
    EXPECT_EQ(Texture2D::LoadFromMemory(c.bytes, c.what), nullptr) << c.what;
  }
}

}  // namespace
}  // namespace engine
