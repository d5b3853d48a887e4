/*
 * Writes an MD5 digest as hexadecimal text; the text overload views its characters as bytes and
 * hands them to the span overload.
 */
#include "settings/md5_utils.h"

#include "engine/io/md5.h"

namespace game {

std::string Md5Utils::GetMD5String(std::span<const uint8_t> input) {
  const engine::Md5::Digest digest = engine::Md5::Of(input);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(2 * digest.size(), '0');
  for (std::size_t i = 0; i < digest.size(); ++i) {
    // High four bits first: byte 0xA3 becomes 'a', then '3'.
    text[2 * i] = kHex[digest[i] >> 4];
    text[2 * i + 1] = kHex[digest[i] & 0x0F];
  }
  return text;
}
std::string Md5Utils::GetMD5String(std::string_view text) {
  return GetMD5String(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace game
