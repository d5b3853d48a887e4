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
  for (size_t i = 3; i < rgba.size(); i += 4) {
    if (rgba[i] != 0) return true;
  }
  return false;
}

engine::Result<Picture> DecodePicturePng(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return engine::Failure("the file is empty");
  if (bytes.size() < kPngSignature.size() || !std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
    return engine::Failure("not a PNG file");
  }
  ENGINE_RETURN_IF_FAILED(engine::CheckPictureBeforeDecode(bytes, kMaxPicturePixels));
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    return engine::Failure(std::string("unreadable PNG (") + (reason ? reason : "unknown reason") + ")");
  }
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  stbi_image_free(pixels);
  if (width <= 0 || height <= 0) return engine::Failure("the picture has no pixels");
  return picture;
}

Picture ReducedForCutting(const Picture& picture, int maxSide) {
  const int longer = std::max(picture.width, picture.height);
  if (longer <= maxSide) return picture;
  // Each output pixel averages the source pixels its area covers (alpha-weighted colour).
  const double scale = static_cast<double>(longer) / maxSide;
  Picture out;
  out.width = std::max(1, static_cast<int>(picture.width / scale));
  out.height = std::max(1, static_cast<int>(picture.height / scale));
  out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  for (int y = 0; y < out.height; ++y) {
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
          for (int c = 0; c < 3; ++c) sum[c] += static_cast<double>(p[c]) * p[3];
          alpha += p[3];
        }
      }
      const double count = static_cast<double>(x1 - x0) * (y1 - y0);
      uint8_t* q = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
      // NOLINTBEGIN(bugprone-incorrect-roundings): averages of bytes, never negative; halves round up
      for (int c = 0; c < 3; ++c) q[c] = alpha > 0 ? static_cast<uint8_t>(sum[c] / alpha + 0.5) : 0;
      q[3] = static_cast<uint8_t>(alpha / count + 0.5);
      // NOLINTEND(bugprone-incorrect-roundings)
    }
  }
  return out;
}

engine::Result<Picture> LoadPicturePng(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return engine::Failure("cannot read " + path.string() + ": " +
                           (std::filesystem::exists(path, ec) ? "not a regular file" : "no such file"));
  }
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
