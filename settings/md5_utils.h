// Md5Utils: md5 strings. An md5 string is the MD5 digest (RFC 1321) of a byte sequence written as 32
// lower-case hexadecimal digits, two per byte. Settings records are identified by the md5 string of a
// fresh binary serialization, so equal records have equal md5s whatever file they came from. The digest
// is engine::Md5's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace game {

class Md5Utils {
 public:
  // The md5 string of `input`.
  static std::string GetMD5String(std::span<const uint8_t> input);
  // The md5 string of the bytes of `text`.
  static std::string GetMD5String(std::string_view text);
};

}  // namespace game
