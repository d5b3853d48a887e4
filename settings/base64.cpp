#include "settings/base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace game {
namespace {

// OpenSSL's block functions take an int length; larger inputs go in chunks that keep group boundaries.
constexpr std::size_t kEncodeChunk = 3 * (1u << 20);  // bytes, a multiple of 3
constexpr std::size_t kDecodeChunk = 4 * (1u << 20);  // characters, a multiple of 4

bool IsAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::vector<unsigned char> block(kEncodeChunk / 3 * 4 + 1);
  for (std::size_t offset = 0; offset < bytes.size(); offset += kEncodeChunk) {
    const std::size_t length = std::min(kEncodeChunk, bytes.size() - offset);
    const int written = EVP_EncodeBlock(block.data(), bytes.data() + offset, static_cast<int>(length));
    text.append(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(written));
  }
  return text;
}

std::optional<std::vector<uint8_t>> Base64::Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (const char c : text) {
    if (!IsWhiteSpace(c)) clean.push_back(c);
  }
  if (clean.size() % 4 != 0) return std::nullopt;

  // Padding: at most two '=' and only at the very end; everything before is the alphabet.
  std::size_t padding = 0;
  while (padding < clean.size() && padding < 3 && clean[clean.size() - 1 - padding] == '=') ++padding;
  if (padding > 2) return std::nullopt;
  if (!std::all_of(clean.begin(), clean.end() - static_cast<std::ptrdiff_t>(padding), IsAlphabet)) {
    return std::nullopt;
  }

  std::vector<uint8_t> bytes;
  bytes.reserve(clean.size() / 4 * 3);
  std::vector<unsigned char> block(kDecodeChunk / 4 * 3);
  for (std::size_t offset = 0; offset < clean.size(); offset += kDecodeChunk) {
    const std::size_t length = std::min(kDecodeChunk, clean.size() - offset);
    const int written = EVP_DecodeBlock(block.data(), reinterpret_cast<const unsigned char*>(clean.data() + offset),
                                        static_cast<int>(length));
    if (written < 0) return std::nullopt;
    bytes.insert(bytes.end(), block.begin(), block.begin() + written);
  }
  // The block decoder turns each padding character into a zero byte; they are not part of the data.
  if (padding > bytes.size()) return std::nullopt;  // cannot happen: a padded group decodes to 3 bytes
  bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(padding), bytes.end());
  return bytes;
}

}  // namespace game
