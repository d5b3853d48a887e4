#include "settings/base64.h"

#include <algorithm>
#include <array>

namespace game {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The six-bit value of each alphabet character; -1 for every other byte.
constexpr std::array<int8_t, 256> kValues = [] {
  std::array<int8_t, 256> values{};
  values.fill(-1);
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return values;
}();

int ValueOf(char c) { return kValues[static_cast<unsigned char>(c)]; }

}  // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t offset = 0;
  for (; offset + 3 <= bytes.size(); offset += 3) {
    const uint32_t group = (uint32_t{bytes[offset]} << 16) | (uint32_t{bytes[offset + 1]} << 8) | bytes[offset + 2];
    text.push_back(kAlphabet[(group >> 18) & 0x3F]);
    text.push_back(kAlphabet[(group >> 12) & 0x3F]);
    text.push_back(kAlphabet[(group >> 6) & 0x3F]);
    text.push_back(kAlphabet[group & 0x3F]);
  }
  const std::size_t rest = bytes.size() - offset;
  if (rest > 0) {
    const uint32_t group = (uint32_t{bytes[offset]} << 16) | (rest == 2 ? uint32_t{bytes[offset + 1]} << 8 : 0u);
    text.push_back(kAlphabet[(group >> 18) & 0x3F]);
    text.push_back(kAlphabet[(group >> 12) & 0x3F]);
    text.push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
    text.push_back('=');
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
  const std::size_t dataLength = clean.size() - padding;
  if (!std::all_of(clean.begin(), clean.begin() + static_cast<std::ptrdiff_t>(dataLength),
                   [](char c) { return ValueOf(c) >= 0; })) {
    return std::nullopt;
  }

  // Each four characters make three bytes; a padded last group makes one (two characters) or two (three).
  // Bits of the last character beyond the data are ignored, as the platform decoders do.
  std::vector<uint8_t> bytes;
  bytes.reserve(dataLength / 4 * 3 + 2);
  uint32_t group = 0;
  int bits = 0;
  for (std::size_t i = 0; i < dataLength; ++i) {
    group = (group << 6) | static_cast<uint32_t>(ValueOf(clean[i]));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<uint8_t>(group >> bits));
      group &= (1u << bits) - 1;
    }
  }
  return bytes;
}

}  // namespace game
