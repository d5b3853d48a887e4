// Version hashes, bundle manifests and text manifests.
#include "engine/assets/manifest.h"

#include <gtest/gtest.h>

#include "engine/log/log_capture.h"

namespace {

using engine::Hash128;

// All lower case, because ToString writes lower case and the test compares its output with this
// text directly.
const char* const kHex = "0123456789abcdef0123456789abcdef";

TEST(ManifestTest, HashesReadAndWriteAs32HexDigits) {
  const auto hash = Hash128::Parse(kHex);
  ASSERT_TRUE(hash);
  EXPECT_EQ(hash->ToString(), kHex);
  EXPECT_EQ(Hash128::Parse("0123456789ABCDEF0123456789ABCDEF"), hash);
  // The length and the digits are both checked: empty, 4 digits, 32 characters ending in g, and 33
  // digits. A parser that stopped after 32 digits would accept the last one.
  for (const char* bad : {"", "0123", "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef0"}) {
    EXPECT_FALSE(Hash128::Parse(bad)) << bad;
  }
  // MD5 of "abc" (RFC 1321 test suite).
  const std::string abc = "abc";
  EXPECT_EQ(Hash128::Of({reinterpret_cast<const uint8_t*>(abc.data()), abc.size()}).ToString(),
            "900150983cd24fb0d6963f7d28e17f72");
}

TEST(ManifestTest, TextManifestHashIsTheSecondFieldOfLineFive) {
  const std::string written = engine::WriteTextManifest("pack_0", *Hash128::Parse(kHex), {"pz_0_0 (mesh)"});
  EXPECT_EQ(engine::ReadTextManifestHash(written), Hash128::Parse(kHex));

  struct Case {
    std::string text;
    bool readable;
  };
  const std::string head = "a\nb\nc\nd\ne\n";
  const std::vector<Case> cases = {
      {head + "Hash: " + kHex, true},
      {head + "  Hash:   " + std::string(kHex) + "  \r\nmore", true},  // trimmed, CR dropped
      {head + "Hash: " + std::string(kHex) + ": trailing field", true},
      {head + "Hash: 0123456789ABCDEF0123456789ABCDEF", true},
      {"a\nb\nc\nd\ne", false},        // five lines
      {head + "Hash " + kHex, false},  // no colon
      {head + "Hash: 0123", false},    // too short
      {head + "Hash: zz23456789abcdef0123456789abcdef", false},
      {"x\n" + head + "Hash: " + kHex, false},  // the hash on line 6
  };
  for (const auto& c : cases) {
    // Compares success only; the value read back is checked above, on the written manifest.
    EXPECT_EQ(engine::ReadTextManifestHash(c.text).has_value(), c.readable) << c.text;
  }
}

TEST(ManifestTest, BundleManifestRoundTripsAndRefusesBadEntries) {
  engine::BundleManifest manifest;
  manifest.SetBundleHash("pack_0", *Hash128::Parse(kHex));
  // Added second but listed first below: GetAllBundles returns names in sorted order, not in
  // insertion order.
  manifest.SetBundleHash("general_ui", Hash128{});
  const auto read = engine::BundleManifest::FromJson(manifest.ToJson(), "test");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetAllBundles(), (std::vector<std::string>{"general_ui", "pack_0"}));
  EXPECT_EQ(read->GetBundleHash("pack_0"), Hash128::Parse(kHex));
  EXPECT_FALSE(read->GetBundleHash("pack_9"));

  engine::LogCapture log;
  // In turn: a root that is not an object, bundles that is not an object, a short hash, a name
  // that is a path, and cut-off JSON. The five refusals leave five log entries in total.
  for (const char* bad : {"[]", R"({"bundles":[]})", R"({"bundles":{"pack_0":"123"}})",
                          R"({"bundles":{"../pack_0":"0123456789abcdef0123456789abcdef"}})", "{"}) {
    EXPECT_FALSE(engine::BundleManifest::FromJson(bad, "test")) << bad;
  }
  EXPECT_EQ(log.Entries().size(), 5u);
}

TEST(ManifestTest, PlainNamesAreNeverPaths) {
  for (const char* good : {"pack_0", "general_ui", "iOS", "Locale_en", "a.b"}) EXPECT_TRUE(engine::IsPlainName(good));
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/etc", "c:x", "a\nb"}) EXPECT_FALSE(engine::IsPlainName(bad));
  // The explicit length keeps the embedded NUL. Built from the literal alone, the string would end
  // at "a", which is a plain name.
  EXPECT_FALSE(engine::IsPlainName(std::string("a\0b", 3)));
  EXPECT_FALSE(engine::IsPlainName(std::string(256, 'a')));
}

}  // namespace
