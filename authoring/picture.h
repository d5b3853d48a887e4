// Picture: an RGBA8 image read from a PNG file, the input of the puzzle authoring tools, or from a PNG or
// JPEG file, the player's own pictures.
//
// The tool accepts only PNG files (checked by their 8-byte signature before decoding), since its pictures
// carry an alpha channel that marks the parts of the canvas that are not part of the puzzle. The player's
// pictures may be JPEG too (`DecodePicture`, told apart by their signatures): a JPEG is all opaque, and
// its EXIF orientation (the APP1 segment's Orientation tag, which phones set instead of turning the
// pixels) is applied, so the picture stands as the camera showed it. Decoding is
// stb_image's; every picture is widened to four channels. Reading never throws: a file that is missing,
// empty, not a PNG or not decodable gives a failed Result whose message says which. The declared size is
// checked before decoding (engine/render/picture_limits.h): a picture of more than 16 megapixels, or a
// file whose data inflates past what its declared size needs, is refused without being decoded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/render/picture_limits.h"

namespace game {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first

  // Alpha of pixel (x, y), 0..255; the caller keeps x, y in range.
  uint8_t Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
  const uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  // True when at least one pixel has a non-zero alpha.
  bool HasVisiblePixels() const;
};

// Largest picture accepted (pixels) and largest picture file read (bytes).
inline constexpr int64_t kMaxPicturePixels = engine::kMaxPicturePixels;
inline constexpr uintmax_t kMaxPictureFileBytes = uintmax_t{256} << 20;
// Longest side at which pictures are cut into pieces: a larger picture is first reduced to it (the cut's
// geometry scales with the picture, so only the preview's resolution and colour sampling change).
inline constexpr int kCutSide = 2048;

// Decodes PNG file contents.
engine::Result<Picture> DecodePicturePng(const std::vector<uint8_t>& bytes);

enum class PictureFormat { Unknown, Png, Jpeg };
// The format `bytes` start like (PNG's signature, JPEG's start-of-image marker), or Unknown.
PictureFormat DetectPictureFormat(std::span<const uint8_t> bytes);
// Decodes PNG or JPEG file contents (the declared size checked first, as for PNG); a JPEG's EXIF
// orientation is applied.
engine::Result<Picture> DecodePicture(const std::vector<uint8_t>& bytes);
// The EXIF Orientation (1..8) of JPEG file contents; 1 (as stored) when there is none or it cannot be
// read. Reads only inside `bytes`, whatever the segment lengths and offsets claim.
int JpegExifOrientation(std::span<const uint8_t> bytes);
// `picture` turned and mirrored as EXIF orientation `orientation` asks (1..8; any other value: unchanged).
Picture Oriented(const Picture& picture, int orientation);
// Reads and decodes a PNG file (a failure's message names the path).
engine::Result<Picture> LoadPicturePng(const std::filesystem::path& path);
// `picture` reduced (area average) so that its longer side is at most `maxSide`; unchanged when it is.
Picture ReducedForCutting(const Picture& picture, int maxSide = kCutSide);

}  // namespace game
