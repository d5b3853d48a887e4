// Md5: the MD5 message digest (RFC 1321) of a byte sequence, computed here on every platform (the
// browser build has no crypto library). The digest names contents (bundle versions, settings records);
// it is not used for security.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace engine {

class Md5 {
 public:
  using Digest = std::array<uint8_t, 16>;

  // The digest of `data` in one call.
  static Digest Of(std::span<const uint8_t> data);

  // Incremental use: Update with the bytes in order, then Finish once.
  void Update(std::span<const uint8_t> data);
  Digest Finish();

 private:
  void Transform(const uint8_t* block);

  std::array<uint32_t, 4> state_{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  std::array<uint8_t, 64> buffer_{};
  uint64_t length_ = 0;  // bytes taken so far
};

}  // namespace engine
