/*
 * Turns PNG and JPEG bytes into RGBA pictures and shrinks large ones for cutting. DecodePicture
 * picks the way by the leading bytes, and both formats pass through DecodeChecked, which tests the
 * declared size before stb_image decodes. A JPEG is then turned upright by its EXIF orientation,
 * which stb_image does not apply. LoadPicturePng is the way in from a path and takes PNG only.
 */
#include "authoring/picture.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/render/picture_limits.h"

namespace game {

namespace {

constexpr std::array<uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

}  // namespace

bool Picture::HasVisiblePixels() const {
  // Index 3 is the alpha byte of the first pixel, and each step of 4 reaches the next one. A
  // picture without pixels gives false.
  for (size_t i = 3; i < rgba.size(); i += 4) {
    if (rgba[i] != 0) return true;
  }
  return false;
}

PictureFormat DetectPictureFormat(std::span<const uint8_t> bytes) {
  // The size is tested first because the comparison reads eight bytes.
  if (bytes.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
    return PictureFormat::Png;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return PictureFormat::Jpeg;
  return PictureFormat::Unknown;
}

namespace {

// A 16- or 32-bit value of an EXIF block (byte order `little`) at `at`; false when it lies outside.
bool ReadExif(std::span<const uint8_t> block, size_t at, int bytes, bool little, uint32_t& value) {
  // Offsets come from the file and may be huge, so the room left is compared instead of `at +
  // bytes`, which could wrap. In a block of 10, a read at 8 has 2 bytes left: a 16-bit value
  // passes, a 32-bit one fails.
  if (at > block.size() || block.size() - at < static_cast<size_t>(bytes)) return false;
  value = 0;
  for (int i = 0; i < bytes; ++i) {
    // Takes the most significant byte first in either order. The little-endian bytes 12 01 are
    // read as 01, then 12, giving 0x0112.
    const uint32_t byte = block[at + static_cast<size_t>(little ? bytes - 1 - i : i)];
    value = (value << 8) | byte;
  }
  return true;
}

// The Orientation tag (0x0112) of the TIFF structure of an EXIF block (after "Exif\0\0"), or 1.
int TiffOrientation(std::span<const uint8_t> tiff) {
  if (tiff.size() < 8) return 1;
  const bool little = tiff[0] == 'I' && tiff[1] == 'I';
  if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
  uint32_t magic = 0, ifd = 0, count = 0;
  if (!ReadExif(tiff, 2, 2, little, magic) || magic != 42 || !ReadExif(tiff, 4, 4, little, ifd)) return 1;
  if (!ReadExif(tiff, ifd, 2, little, count)) return 1;
  for (uint32_t i = 0; i < count; ++i) {
    // The directory is a 2-byte count followed by 12-byte entries: tag at 0, type at 2, value at
    // 8. With the directory at 8, the second entry starts at 8 + 2 + 12 = 22. A count larger than
    // the block holds ends at the first entry outside it, with 1.
    const size_t entry = static_cast<size_t>(ifd) + 2 + static_cast<size_t>(i) * 12;
    uint32_t tag = 0, type = 0, value = 0;
    if (!ReadExif(tiff, entry, 2, little, tag) || !ReadExif(tiff, entry + 2, 2, little, type)) return 1;
    if (tag != 0x0112) continue;
    if (type != 3 || !ReadExif(tiff, entry + 8, 2, little, value)) return 1;  // SHORT, left-justified
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

}  // namespace

int JpegExifOrientation(std::span<const uint8_t> bytes) {
  if (DetectPictureFormat(bytes) != PictureFormat::Jpeg) return 1;
  // Skips the two bytes of the start-of-image marker, which has no length.
  size_t at = 2;
  // The markers before the image data: each 0xFF, a marker byte and a big-endian length that counts itself.
  while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
    const uint8_t marker = bytes[at + 1];
    if (marker == 0xD9 || marker == 0xDA) break;  // end of image, start of scan
    if (marker == 0xFF) {                         // fill byte
      ++at;
      continue;
    }
    const size_t length = (static_cast<size_t>(bytes[at + 2]) << 8) | bytes[at + 3];
    // A length below 2 would make `length - 2` wrap, and one past the end would take the segment
    // outside `bytes`. Either ends the search with orientation 1.
    if (length < 2 || bytes.size() - (at + 2) < length) break;
    const std::span<const uint8_t> segment = bytes.subspan(at + 4, length - 2);
    constexpr std::array<uint8_t, 6> kExif{'E', 'x', 'i', 'f', 0, 0};
    // XMP data uses the same marker, so the "Exif" prefix must match as well; otherwise the search
    // goes on with the next segment.
    if (marker == 0xE1 && segment.size() >= kExif.size() && std::equal(kExif.begin(), kExif.end(), segment.begin())) {
      return TiffOrientation(segment.subspan(kExif.size()));
    }
    // Two marker bytes plus the length: from a segment at 20 with length 16 the next one is at 38.
    at += 2 + length;
  }
  return 1;
}

Picture Oriented(const Picture& picture, int orientation) {
  // 1 means already upright, and values outside 1 to 8 are treated the same way.
  if (orientation < 2 || orientation > 8) return picture;
  // Orientations 5..8 swap the sides.
  const bool swaps = orientation >= 5;
  Picture out;
  out.width = swaps ? picture.height : picture.width;
  out.height = swaps ? picture.width : picture.height;
  out.rgba.resize(picture.rgba.size());
  const int w = picture.width, h = picture.height;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      // The stored pixel shown at (x, y).
      int sx = x, sy = y;
      // 2 and 4 mirror the picture and 3 is a half turn, with the sides kept. 5 and 7 mirror it
      // across a diagonal; 6 and 8 are quarter turns.
      switch (orientation) {
        case 2:
          sx = w - 1 - x;
          break;
        case 3:
          sx = w - 1 - x, sy = h - 1 - y;
          break;
        case 4:
          sy = h - 1 - y;
          break;
        case 5:
          sx = y, sy = x;
          break;
        case 6:
          // A clockwise quarter turn. A stored 4x2 picture becomes 2 wide and 4 high, and its top
          // left pixel (0, 0) comes from (0, 1), the stored bottom left.
          sx = y, sy = h - 1 - x;
          break;
        case 7:
          sx = w - 1 - y, sy = h - 1 - x;
          break;
        case 8:
          sx = w - 1 - y, sy = x;
          break;
        default:
          break;
      }
      std::copy_n(picture.Pixel(sx, sy), 4, &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4]);
    }
  }
  return out;
}

namespace {

// Decodes a PNG or JPEG to RGBA once its declared size has passed the picture limits; `kind` names the
// format in the failure.
engine::Result<Picture> DecodeChecked(const std::vector<uint8_t>& bytes, const char* kind) {
  ENGINE_RETURN_IF_FAILED(engine::CheckPictureBeforeDecode(bytes, kMaxPicturePixels));
  int width = 0, height = 0, channels = 0;
  // The last argument asks for four channels whatever the file has, so the copy below can count on
  // 4 bytes per pixel. A picture without alpha comes out opaque.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    return engine::Failure(std::string("unreadable ") + kind + " (" + (reason ? reason : "unknown reason") + ")");
  }
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  // The pixels are copied by now, and freeing them before the size test releases them on both ways
  // out.
  stbi_image_free(pixels);
  if (width <= 0 || height <= 0) return engine::Failure("the picture has no pixels");
  return picture;
}

}  // namespace

engine::Result<Picture> DecodePicture(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return engine::Failure("the file is empty");
  switch (DetectPictureFormat(bytes)) {
    case PictureFormat::Png:
      return DecodePicturePng(bytes);
    case PictureFormat::Unknown:
      return engine::Failure("not a PNG or JPEG file");
    case PictureFormat::Jpeg:
      break;
  }
  engine::Result<Picture> picture = DecodeChecked(bytes, "JPEG");
  if (!picture) return picture;
  // The orientation is read from the file's bytes, since the decoded pixels no longer carry it.
  return Oriented(*picture, JpegExifOrientation(bytes));
}

engine::Result<Picture> DecodePicturePng(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return engine::Failure("the file is empty");
  if (bytes.size() < kPngSignature.size() || !std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
    return engine::Failure("not a PNG file");
  }
  return DecodeChecked(bytes, "PNG");
}

Picture ReducedForCutting(const Picture& picture, int maxSide) {
  const int longer = std::max(picture.width, picture.height);
  if (longer <= maxSide) return picture;
  // Each output pixel averages the source pixels its area covers (alpha-weighted colour).
  const double scale = static_cast<double>(longer) / maxSide;
  Picture out;
  // A 3000x1500 picture with `maxSide` 1000 has scale 3 and becomes 1000x500. The lower bound of 1
  // keeps a very thin picture from losing a side: 4000x2 would otherwise get height 0.
  out.width = std::max(1, static_cast<int>(picture.width / scale));
  out.height = std::max(1, static_cast<int>(picture.height / scale));
  out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  for (int y = 0; y < out.height; ++y) {
    // Each row's end is the next row's start, so source rows are neither skipped nor counted
    // twice. At scale 2.5, row 0 covers 0 to 1 and row 1 covers 2 to 4.
    const int y0 = static_cast<int>(y * scale),
              y1 = std::max(y0 + 1, std::min(picture.height, static_cast<int>((y + 1) * scale)));
    for (int x = 0; x < out.width; ++x) {
      const int x0 = static_cast<int>(x * scale),
                x1 = std::max(x0 + 1, std::min(picture.width, static_cast<int>((x + 1) * scale)));
      double sum[4] = {0, 0, 0, 0};
      double alpha = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const uint8_t* p = picture.Pixel(sx, sy);
          // Weighting by alpha keeps the colour of transparent pixels out of the average. An
          // opaque red pixel beside a transparent black one stays red at 255, not 127.
          for (int c = 0; c < 3; ++c) sum[c] += static_cast<double>(p[c]) * p[3];
          alpha += p[3];
        }
      }
      const double count = static_cast<double>(x1 - x0) * (y1 - y0);
      uint8_t* q = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
      // NOLINTBEGIN(bugprone-incorrect-roundings): averages of bytes, never negative; halves round up
      for (int c = 0; c < 3; ++c) q[c] = alpha > 0 ? static_cast<uint8_t>(sum[c] / alpha + 0.5) : 0;
      // Alpha is averaged over the whole area, unlike colour, which is divided by the alpha sum.
      // One opaque and one transparent pixel give 127.5, stored as 128.
      q[3] = static_cast<uint8_t>(alpha / count + 0.5);
      // NOLINTEND(bugprone-incorrect-roundings)
    }
  }
  return out;
}

engine::Result<Picture> LoadPicturePng(const std::filesystem::path& path) {
  std::error_code ec;
  // The overloads with an error code do not throw, so a path that cannot be queried ends as a
  // failure here.
  if (!std::filesystem::is_regular_file(path, ec)) {
    return engine::Failure("cannot read " + path.string() + ": " +
                           (std::filesystem::exists(path, ec) ? "not a regular file" : "no such file"));
  }
  // Tested before reading, so that an oversized file is never loaded into memory.
  if (std::filesystem::file_size(path, ec) > kMaxPictureFileBytes) {
    return engine::Failure(path.string() + ": the file is larger than " + std::to_string(kMaxPictureFileBytes >> 20) +
                           " MB");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return engine::Failure("cannot read " + path.string());
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto picture = DecodePicturePng(bytes);
  if (!picture) return engine::Failure(path.string() + ": " + picture.Error());
  return picture;
}

}  // namespace game
