/*
 * Checks the MD5 helper against published digests, then on binary data given both as a byte vector
 * and as a string view.
 */
#include "settings/md5_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

// The two longest inputs need a second 64-byte block: 62 characters plus at least 9 bytes of
// padding and length make 71, and 80 characters are over 64 already.
TEST(Md5UtilsTest, Rfc1321TestSuite) {
  const struct {
    const char* input;
    const char* md5;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Md5Utils::GetMD5String(std::string_view(c.input)), c.md5) << '"' << c.input << '"';
  }
}

TEST(Md5UtilsTest, BinaryInputIsDigestedByteForByte) {
  // Embedded zero bytes and high bytes are part of the input; the result is always 32 lower-case hex digits.
  const std::vector<uint8_t> bytes = {0x00, 0xFF, 0x00, 0x80, 0x7F};
  const std::string md5 = Md5Utils::GetMD5String(bytes);
  ASSERT_EQ(md5.size(), 32u);
  for (const char c : md5) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << md5;
  EXPECT_NE(md5, Md5Utils::GetMD5String(std::vector<uint8_t>{0x00, 0xFF}));
  // The explicit length 5 is needed: a view made from the bare literal would end at its leading
  // zero byte and be empty.
  EXPECT_EQ(md5, Md5Utils::GetMD5String(std::string_view("\x00\xFF\x00\x80\x7F", 5)));
}

}  // namespace
}  // namespace game
