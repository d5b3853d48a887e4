#include "settings/md5_utils.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace game {

std::string Md5Utils::GetMD5String(std::span<const uint8_t> input) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  if (EVP_Digest(input.data(), input.size(), digest, &digestLength, EVP_md5(), nullptr) != 1 || digestLength != 16) {
    throw std::runtime_error("MD5 digest failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(2 * digestLength, '0');
  for (unsigned int i = 0; i < digestLength; ++i) {
    text[2 * i] = kHex[digest[i] >> 4];
    text[2 * i + 1] = kHex[digest[i] & 0x0F];
  }
  return text;
}

std::string Md5Utils::GetMD5String(std::string_view text) {
  return GetMD5String(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace game
