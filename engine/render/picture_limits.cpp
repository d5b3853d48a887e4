#include "engine/render/picture_limits.h"

#include <stb_image.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <string>

namespace engine {

namespace {

constexpr std::array<uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

std::string Size(int64_t width, int64_t height) { return std::to_string(width) + " × " + std::to_string(height); }

// Bytes of filtered image data a PNG of this header needs: per row a filter byte and the packed samples,
// over the seven Adam7 passes when interlaced.
uint64_t PngDataBytes(uint64_t width, uint64_t height, uint64_t bitsPerPixel, bool interlaced) {
  const auto rows = [&](uint64_t w, uint64_t h) { return w == 0 || h == 0 ? 0 : h * ((w * bitsPerPixel + 7) / 8 + 1); };
  if (!interlaced) return rows(width, height);
  static constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  uint64_t total = 0;
  for (const auto& p : kPasses) {
    const uint64_t w = width > static_cast<uint64_t>(p[0]) ? (width - p[0] + p[2] - 1) / p[2] : 0;
    const uint64_t h = height > static_cast<uint64_t>(p[1]) ? (height - p[1] + p[3] - 1) / p[3] : 0;
    total += rows(w, h);
  }
  return total;
}

Status CheckPng(std::span<const uint8_t> bytes, int64_t maxPixels) {
  // The IHDR chunk must come first.
  if (bytes.size() < 8 + 8 + 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0 || BigEndian32(&bytes[8]) != 13) {
    return Failure("the PNG has no header chunk");
  }
  const uint8_t* ihdr = bytes.data() + 16;
  const int64_t width = BigEndian32(ihdr);
  const int64_t height = BigEndian32(ihdr + 4);
  const uint8_t bitDepth = ihdr[8];
  const uint8_t colourType = ihdr[9];
  const bool interlaced = ihdr[12] != 0;
  if (width == 0 || height == 0) return Failure("the PNG declares " + Size(width, height) + " pixels");
  if (width > maxPixels / height) {
    return Failure("the PNG declares " + Size(width, height) + " pixels, more than the limit of " +
                   std::to_string(maxPixels) + " pixels");
  }
  int channels = 0;
  switch (colourType) {
    case 0:
      channels = 1;
      break;  // grey
    case 2:
      channels = 3;
      break;  // RGB
    case 3:
      channels = 1;
      break;  // palette
    case 4:
      channels = 2;
      break;  // grey + alpha
    case 6:
      channels = 4;
      break;  // RGBA
    default:
      return Failure("the PNG has the unknown colour type " + std::to_string(colourType));
  }
  if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8 && bitDepth != 16) {
    return Failure("the PNG has the unknown bit depth " + std::to_string(bitDepth));
  }
  const uint64_t needed = PngDataBytes(static_cast<uint64_t>(width), static_cast<uint64_t>(height),
                                       static_cast<uint64_t>(channels) * bitDepth, interlaced);

  // Inflate the image data chunks in order, counting, keeping nothing.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return Failure("cannot check the PNG's data (zlib)");
  std::array<uint8_t, 65536> scratch;
  uint64_t inflated = 0;
  Status problem;
  bool ended = false;
  std::size_t at = 8;
  // A chunk header (length and type) is read as soon as its 8 bytes are there, as the decoder does, even
  // when the chunk's CRC would lie past the end.
  while (problem.Ok() && at + 8 <= bytes.size()) {
    const uint32_t length = BigEndian32(&bytes[at]);
    const std::size_t room = bytes.size() - at;
    if (room < 12 || length > room - 12) {
      // The decoder would reserve room for the declared length before finding the file too short.
      problem = Failure("a PNG chunk at byte " + std::to_string(at) + " declares " + std::to_string(length) +
                        " bytes, more than the file holds");
      break;
    }
    const bool isData = std::memcmp(&bytes[at + 4], "IDAT", 4) == 0;
    if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) break;
    if (isData && !ended) {
      z.next_in = const_cast<Bytef*>(&bytes[at + 8]);
      z.avail_in = length;
      while (z.avail_in > 0 && !ended) {
        z.next_out = scratch.data();
        z.avail_out = static_cast<uInt>(scratch.size());
        const int result = inflate(&z, Z_NO_FLUSH);
        inflated += scratch.size() - z.avail_out;
        if (inflated > needed) {
          problem = Failure("the PNG's image data inflates to more than the " + std::to_string(needed) +
                            " bytes its declared " + Size(width, height) + " pixels need");
          break;
        }
        if (result == Z_STREAM_END) {
          ended = true;
        } else if (result != Z_OK) {
          break;  // damaged data: the decoder reports it
        }
      }
    }
    at += 12 + static_cast<std::size_t>(length);
  }
  inflateEnd(&z);
  return problem;
}

}  // namespace

Status CheckPictureBeforeDecode(std::span<const uint8_t> bytes, int64_t maxPixels) {
  if (bytes.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
    return CheckPng(bytes, maxPixels);
  }
  int width = 0, height = 0, channels = 0;
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
      stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) == 0) {
    return {};
  }
  if (width > 0 && height > 0 && width > maxPixels / height) {
    return Failure("the picture declares " + Size(width, height) + " pixels, more than the limit of " +
                   std::to_string(maxPixels) + " pixels");
  }
  return {};
}

}  // namespace engine
