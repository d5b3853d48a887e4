/*
 * Turns PNG bytes, or a file that holds them, into a Picture of RGBA pixels, and reports what went
 * wrong as a Failure text.
 */
#include "content/authoring/picture.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

namespace game {

namespace {

constexpr std::array<uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

}  // namespace

bool Picture::HasVisiblePixels() const {
  // Alpha is the last of each pixel's four bytes, at 3, 7, 11 and so on; an empty picture gives
  // false.
  for (size_t i = 3; i < rgba.size(); i += 4) {
    if (rgba[i] != 0) return true;
  }
  return false;
}

engine::Result<Picture> DecodePicturePng(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return engine::Failure("the file is empty");
  // stb_image reads other formats too, so the signature limits input to PNG. The size test comes
  // first because std::equal would read past a shorter buffer.
  if (bytes.size() < kPngSignature.size() || !std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
    return engine::Failure("not a PNG file");
  }
  int width = 0, height = 0, channels = 0;
  // The last argument asks for four channels whatever the file holds.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    return engine::Failure(std::string("unreadable PNG (") + (reason ? reason : "unknown reason") + ")");
  }
  Picture picture;
  picture.width = width;
  picture.height = height;
  // The cast makes the product a size_t instead of an int. The pixels are copied before stb's
  // buffer is freed.
  picture.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  stbi_image_free(pixels);
  if (width <= 0 || height <= 0) return engine::Failure("the picture has no pixels");
  return picture;
}

engine::Result<Picture> LoadPicturePng(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return engine::Failure("cannot read " + path.string());
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto picture = DecodePicturePng(bytes);
  if (!picture) return engine::Failure(path.string() + ": " + picture.Error());
  return picture;
}

}  // namespace game
