// libFuzzer target for the picture readers: any bytes are decoded as a PNG (make-puzzle) and as a PNG or
// JPEG with its EXIF orientation (the player's pictures). A picture that
// decodes has the pixels it declares and no more than the size limit allows; nothing may crash, hang,
// leak, hit undefined behaviour or allocate far beyond the declared size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "authoring/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  if (const int orientation = game::JpegExifOrientation(bytes); orientation < 1 || orientation > 8) __builtin_trap();
  if (const auto any = game::DecodePicture(bytes);
      any && (static_cast<int64_t>(any->width) * any->height > game::kMaxPicturePixels ||
              any->rgba.size() != static_cast<size_t>(any->width) * static_cast<size_t>(any->height) * 4)) {
    __builtin_trap();
  }
  const auto picture = game::DecodePicturePng(bytes);
  if (!picture) return 0;
  if (picture->width <= 0 || picture->height <= 0 ||
      picture->rgba.size() != static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4 ||
      static_cast<int64_t>(picture->width) * picture->height > game::kMaxPicturePixels) {
    __builtin_trap();
  }
  return 0;
}
