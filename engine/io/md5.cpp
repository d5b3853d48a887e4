#include "engine/io/md5.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// The per-step additive constants: floor(abs(sin(i + 1)) * 2^32).
constexpr std::array<uint32_t, 64> kSine{
    0xd76aa478u, 0xe8c7b756u, 0x242070dbu, 0xc1bdceeeu, 0xf57c0fafu, 0x4787c62au, 0xa8304613u, 0xfd469501u,
    0x698098d8u, 0x8b44f7afu, 0xffff5bb1u, 0x895cd7beu, 0x6b901122u, 0xfd987193u, 0xa679438eu, 0x49b40821u,
    0xf61e2562u, 0xc040b340u, 0x265e5a51u, 0xe9b6c7aau, 0xd62f105du, 0x02441453u, 0xd8a1e681u, 0xe7d3fbc8u,
    0x21e1cde6u, 0xc33707d6u, 0xf4d50d87u, 0x455a14edu, 0xa9e3e905u, 0xfcefa3f8u, 0x676f02d9u, 0x8d2a4c8au,
    0xfffa3942u, 0x8771f681u, 0x6d9d6122u, 0xfde5380cu, 0xa4beea44u, 0x4bdecfa9u, 0xf6bb4b60u, 0xbebfbc70u,
    0x289b7ec6u, 0xeaa127fau, 0xd4ef3085u, 0x04881d05u, 0xd9d4d039u, 0xe6db99e5u, 0x1fa27cf8u, 0xc4ac5665u,
    0xf4292244u, 0x432aff97u, 0xab9423a7u, 0xfc93a039u, 0x655b59c3u, 0x8f0ccc92u, 0xffeff47du, 0x85845dd1u,
    0x6fa87e4fu, 0xfe2ce6e0u, 0xa3014314u, 0x4e0811a1u, 0xf7537e82u, 0xbd3af235u, 0x2ad7d2bbu, 0xeb86d391u};

// The left rotations of each round's four steps.
constexpr std::array<int, 16> kShift{7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

constexpr uint32_t RotateLeft(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

// Step I of the 64: `a` becomes b + ((a + F(b, c, d) + kSine[I] + word) <<< shift), where F and the word
// taken depend on the round. Each step is its own instance so that the round's choices are made when
// compiling and the whole block is straight-line code.
template <std::size_t I>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, const std::array<uint32_t, 16>& words) {
  constexpr std::size_t kRound = I / 16;
  uint32_t mixed = 0;
  std::size_t word = 0;
  if constexpr (kRound == 0) {
    mixed = (b & c) | (~b & d);
    word = I;
  } else if constexpr (kRound == 1) {
    mixed = (d & b) | (~d & c);
    word = (5 * I + 1) % 16;
  } else if constexpr (kRound == 2) {
    mixed = b ^ c ^ d;
    word = (3 * I + 5) % 16;
  } else {
    mixed = c ^ (b | ~d);
    word = (7 * I) % 16;
  }
  a = b + RotateLeft(a + mixed + kSine[I] + words[word], kShift[kRound * 4 + I % 4]);
}

// Steps 4K to 4K + 3; the four state words take each role in turn.
template <std::size_t K>
inline void FourSteps(std::array<uint32_t, 4>& s, const std::array<uint32_t, 16>& words) {
  Step<4 * K>(s[0], s[1], s[2], s[3], words);
  Step<4 * K + 1>(s[3], s[0], s[1], s[2], words);
  Step<4 * K + 2>(s[2], s[3], s[0], s[1], words);
  Step<4 * K + 3>(s[1], s[2], s[3], s[0], words);
}

template <std::size_t... K>
inline void AllSteps(std::array<uint32_t, 4>& s, const std::array<uint32_t, 16>& words, std::index_sequence<K...>) {
  (FourSteps<K>(s, words), ...);
}

}  // namespace

void Md5::Transform(const uint8_t* block) {
  std::array<uint32_t, 16> words{};
  for (std::size_t i = 0; i < 16; ++i) {
    words[i] = static_cast<uint32_t>(block[4 * i]) | (static_cast<uint32_t>(block[4 * i + 1]) << 8) |
               (static_cast<uint32_t>(block[4 * i + 2]) << 16) | (static_cast<uint32_t>(block[4 * i + 3]) << 24);
  }
  std::array<uint32_t, 4> s = state_;
  AllSteps(s, words, std::make_index_sequence<16>());
  for (std::size_t i = 0; i < 4; ++i) state_[i] += s[i];
}

void Md5::Update(std::span<const uint8_t> data) {
  std::size_t buffered = static_cast<std::size_t>(length_ % 64);
  length_ += data.size();
  std::size_t offset = 0;
  if (buffered > 0) {
    const std::size_t take = std::min(data.size(), 64 - buffered);
    std::memcpy(buffer_.data() + buffered, data.data(), take);
    offset = take;
    buffered += take;
    if (buffered < 64) return;
    Transform(buffer_.data());
  }
  for (; offset + 64 <= data.size(); offset += 64) Transform(data.data() + offset);
  if (offset < data.size()) std::memcpy(buffer_.data(), data.data() + offset, data.size() - offset);
}

Md5::Digest Md5::Finish() {
  const uint64_t bits = length_ * 8;
  // Padding: one 1 bit, zeros up to 56 bytes mod 64, then the message length in bits, little-endian.
  std::array<uint8_t, 72> tail{};
  tail[0] = 0x80;
  const std::size_t used = static_cast<std::size_t>(length_ % 64);
  const std::size_t padding = used < 56 ? 56 - used : 120 - used;
  for (std::size_t i = 0; i < 8; ++i) tail[padding + i] = static_cast<uint8_t>(bits >> (8 * i));
  Update(std::span<const uint8_t>(tail.data(), padding + 8));
  Digest digest{};
  for (std::size_t i = 0; i < 16; ++i) digest[i] = static_cast<uint8_t>(state_[i / 4] >> (8 * (i % 4)));
  return digest;
}

Md5::Digest Md5::Of(std::span<const uint8_t> data) {
  Md5 md5;
  md5.Update(data);
  return md5.Finish();
}

}  // namespace engine
