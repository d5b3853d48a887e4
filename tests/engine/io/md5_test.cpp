#include "engine/io/md5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <vector>

namespace engine {
namespace {

Md5::Digest OpenSslMd5(std::span<const uint8_t> data) {
  Md5::Digest digest{};
  unsigned int length = 0;
  EXPECT_EQ(EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_md5(), nullptr), 1);
  EXPECT_EQ(length, 16u);
  return digest;
}

// Lengths around the block (64 bytes) and the length field's place (56 bytes mod 64), and larger ones;
// each digested in one call and again in uneven pieces.
TEST(Md5Test, MatchesOpenSslOnRandomInputsWholeAndInPieces) {
  std::mt19937 random(20270104);
  std::vector<std::size_t> lengths = {0, 1, 3, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 65536 + 7};
  for (int i = 0; i < 40; ++i) lengths.push_back(std::uniform_int_distribution<std::size_t>(0, 5000)(random));
  for (const std::size_t length : lengths) {
    std::vector<uint8_t> data(length);
    for (uint8_t& byte : data) byte = static_cast<uint8_t>(random());
    const Md5::Digest expected = OpenSslMd5(data);
    EXPECT_EQ(Md5::Of(data), expected) << length << " bytes";

    Md5 pieces;
    std::size_t offset = 0;
    while (offset < data.size()) {
      const std::size_t take =
          std::min(data.size() - offset, std::uniform_int_distribution<std::size_t>(0, 150)(random));
      pieces.Update(std::span<const uint8_t>(data).subspan(offset, take));
      offset += take;
    }
    EXPECT_EQ(pieces.Finish(), expected) << length << " bytes in pieces";
  }
}

}  // namespace
}  // namespace engine
