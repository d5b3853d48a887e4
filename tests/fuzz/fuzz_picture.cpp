// libFuzzer target for the picture reader of make-puzzle: any bytes are decoded as a PNG. A picture that
// decodes has the pixels it declares and no more than the size limit allows; nothing may crash, hang,
// leak, hit undefined behaviour or allocate far beyond the declared size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "authoring/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const auto picture = game::DecodePicturePng(bytes);
  if (!picture) return 0;
  if (picture->width <= 0 || picture->height <= 0 ||
      picture->rgba.size() != static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4 ||
      static_cast<int64_t>(picture->width) * picture->height > game::kMaxPicturePixels) {
    __builtin_trap();
  }
  return 0;
}
