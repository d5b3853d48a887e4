// Checks a picture file's declared size before it is decoded, so that a small hostile file cannot make
// the decoder allocate gigabytes or run for seconds.
//
// stb_image allocates what a file declares, and for PNG it inflates the whole compressed data before it
// compares the result with the declared size: a 1 MB file that declares 1 × 1 pixels can inflate to a
// gigabyte first. So a PNG's header is read here (width, height, bit depth, colour type, interlacing),
// the declared size is compared with the limit, and the image data is inflated once into a small scratch
// buffer, counting bytes and stopping as soon as it exceeds what the declared size needs. Other formats
// are checked by their declared size (stbi_info). Every refusal says what was wrong.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/result.h"

namespace engine {

// The largest picture the game or the authoring tools decode: 16 megapixels (4096 × 4096), 64 MB as RGBA.
inline constexpr int64_t kMaxPicturePixels = int64_t{16} << 20;

// Succeeds when `bytes` may be decoded; otherwise fails with why not ("declares 8000 × 8000 pixels, more
// than ..."). A file this cannot read (not a picture) passes: the decoder then reports its own reason.
Status CheckPictureBeforeDecode(std::span<const uint8_t> bytes, int64_t maxPixels = kMaxPicturePixels);

}  // namespace engine
