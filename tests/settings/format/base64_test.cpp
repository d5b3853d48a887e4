#include "settings/base64.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

namespace game {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64Test, Rfc4648Vectors) {
  const struct {
    const char* data;
    const char* text;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Base64::Encode(Bytes(c.data)), c.text) << c.data;
    const auto decoded = Base64::Decode(c.text);
    ASSERT_TRUE(decoded.has_value()) << c.text;
    EXPECT_EQ(*decoded, Bytes(c.data)) << c.text;  // padding gives no extra bytes
  }
}

TEST(Base64Test, AllByteValuesRoundTripWithTheStandardAlphabet) {
  std::vector<uint8_t> bytes;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(i));
  }
  bytes.push_back(0);  // 769 bytes: ends in one padded group with a zero byte of data
  const std::string text = Base64::Encode(bytes);
  EXPECT_EQ(text.substr(text.size() - 4), "AA==");
  EXPECT_NE(text.find('+'), std::string::npos);
  EXPECT_NE(text.find('/'), std::string::npos);
  EXPECT_EQ(Base64::Decode(text), bytes);
  EXPECT_EQ(Base64::Encode(std::vector<uint8_t>{0xFB, 0xFF}), "+/8=");
}

TEST(Base64Test, WhiteSpaceIsIgnored) {
  EXPECT_EQ(Base64::Decode("Zm9v\r\nYmFy\n"), Bytes("foobar"));
  EXPECT_EQ(Base64::Decode(" Zm 8= "), Bytes("fo"));
  EXPECT_EQ(Base64::Decode("  \n"), Bytes(""));
}

TEST(Base64Test, BadInputIsRefused) {
  const char* bad[] = {
      "Zg",         // length not a multiple of four
      "Zg=",        // short padding
      "Z===",       // three padding characters
      "====",       // nothing but padding
      "Zg==Zg==",   // padding before the end
      "Z=g=",       // padding inside a group
      "Zm9v-_8=",   // URL-safe alphabet
      "Zm9v!mFy",   // not Base64
      "Zm9vYmFy=",  // extra padding
      "Zm\x00v",    // a NUL byte (the length is taken from the view below)
  };
  for (const char* text : bad) {
    EXPECT_FALSE(Base64::Decode(text).has_value()) << text;
  }
  EXPECT_FALSE(Base64::Decode(std::string_view("Zm\0v", 4)).has_value());
}

// The encoder writes what OpenSSL's block encoder writes, and the decoder gives back what OpenSSL's block
// decoder gives without the zero bytes it makes of the padding.
TEST(Base64Test, MatchesOpenSslOnRandomInputs) {
  std::mt19937 random(4648);
  for (int i = 0; i < 300; ++i) {
    std::vector<uint8_t> bytes(std::uniform_int_distribution<std::size_t>(0, i < 20 ? 8 : 3000)(random));
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    std::string expected(bytes.size() / 3 * 4 + 5, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    expected.resize(static_cast<std::size_t>(written));
    const std::string text = Base64::Encode(bytes);
    ASSERT_EQ(text, expected) << bytes.size() << " bytes";

    std::vector<uint8_t> decoded(text.size() / 4 * 3 + 3);
    const int length = EVP_DecodeBlock(decoded.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    ASSERT_GE(length, 0);
    const std::size_t padding = static_cast<std::size_t>(
        std::count(text.end() - std::min<std::ptrdiff_t>(2, std::ssize(text)), text.end(), '='));
    decoded.resize(static_cast<std::size_t>(length) - padding);
    EXPECT_EQ(decoded, bytes);
    EXPECT_EQ(Base64::Decode(text), decoded) << text.size() << " characters";
  }
}

// Bits of the last character that fall beyond the data carry nothing; OpenSSL accepts them too.
TEST(Base64Test, UnusedBitsOfTheLastCharacterAreIgnored) {
  EXPECT_EQ(Base64::Decode("Zh=="), Bytes("f"));
  EXPECT_EQ(Base64::Decode("Zm9="), Bytes("fo"));
}

}  // namespace
}  // namespace game
