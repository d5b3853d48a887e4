// Base64 (RFC 4648, standard alphabet "A-Z a-z 0-9 + /", '=' padding): how settings streams travel as
// text. Encoding and decoding are this module's own, the same on every platform; padding characters
// decode to no bytes.
//
// Decoding accepts, after dropping white space (space, tab, CR, LF) anywhere, as the platform decoder
// does for line-wrapped text: groups of four alphabet characters, the last of which may end in "=" or
// "==". It refuses (returns none) anything else: other characters, the URL-safe alphabet, a length that
// is not a multiple of four, padding before the end or more than two padding characters. Empty text
// decodes to no bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class Base64 {
 public:
  // Padded Base64 text of `bytes`, without line breaks.
  static std::string Encode(std::span<const uint8_t> bytes);
  // The bytes of `text`, or none when it is not valid Base64 (see above).
  static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace game
