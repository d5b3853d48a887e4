// `prismora-content nrbf`: the commands authors and tests use on settings streams, run as the real
// executable against the .NET peer's streams.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tool_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kNrbf = fs::path(PRISMORA_FIXTURES_DIR) / "nrbf";

// The md5 that MD5SUMS lists for `name`.
std::string ListedMd5(const std::string& name) {
  std::ifstream in(kNrbf / "MD5SUMS");
  for (std::string line; std::getline(in, line);) {
    // A listed line is 32 hexadecimal digits, two separator characters and the file name, so the
    // name starts at index 34 and the digits are substr(0, 32). The size is tested first because
    // substr throws when its start lies past the end of the line.
    if (line.size() > 34 && line.substr(34) == name) return line.substr(0, 32);
  }
  // ADD_FAILURE marks the test as failed but does not leave the function, so a value must still be
  // returned.
  ADD_FAILURE() << name << " is not in MD5SUMS";
  return {};
}

TEST(NrbfCommandTest, DecodeEncodeAndRoundtripReproduceThePeerBytes) {
  tooltest::TempDir dir;
  const std::string stream = (kNrbf / "random_0003.bytes").string();
  const std::string original = tooltest::ReadFile(stream);

  const fs::path description = dir.Path() / "graph.json";
  ASSERT_EQ(tooltest::RunTool({"nrbf", "decode", stream, description.string()}).exitCode, 0);
  const fs::path encoded = dir.Path() / "encoded.bytes";
  // Encode sees only the JSON file, so the bytes can match the original only if the description
  // carries everything they depend on, not just the member values.
  tooltest::ToolResult encode = tooltest::RunTool({"nrbf", "encode", description.string(), encoded.string()});
  ASSERT_EQ(encode.exitCode, 0) << encode.output;
  EXPECT_EQ(tooltest::ReadFile(encoded), original);

  const fs::path again = dir.Path() / "again.bytes";
  ASSERT_EQ(tooltest::RunTool({"nrbf", "roundtrip", stream, again.string()}).exitCode, 0);
  EXPECT_EQ(tooltest::ReadFile(again), original);
}

TEST(NrbfCommandTest, DecodeWithoutOutputPrintsTheFixtureDescription) {
  tooltest::ToolResult decode = tooltest::RunTool({"nrbf", "decode", (kNrbf / "random_0000.bytes").string()});
  ASSERT_EQ(decode.exitCode, 0);
  EXPECT_NE(decode.output.find("\"$type\""), std::string::npos) << decode.output.substr(0, 200);
}

TEST(NrbfCommandTest, Md5PrintsTheMd5OfAFreshSerialization) {
  for (const std::string name : {"random_0001.bytes", "random_0004.bytes"}) {
    tooltest::ToolResult md5 = tooltest::RunTool({"nrbf", "md5", (kNrbf / name).string()});
    ASSERT_EQ(md5.exitCode, 0) << name;
    // The digest is searched for inside the output, so the tool may print other text around it.
    EXPECT_NE(md5.output.find(ListedMd5(name)), std::string::npos) << name << ": " << md5.output;
  }
}

TEST(NrbfCommandTest, EncodeTakesPlainJsonForAuthors) {
  tooltest::TempDir dir;
  const fs::path plain = dir.Path() / "meta.json";
  tooltest::WriteFile(plain, R"({"$type":"CommonTypes.Settings.SettingsMeta","name":"Locale_en","md5":"abc"})");
  const fs::path out = dir.Path() / "meta.bytes";
  tooltest::ToolResult encode = tooltest::RunTool({"nrbf", "encode", plain.string(), out.string()});
  ASSERT_EQ(encode.exitCode, 0) << encode.output;
  // The new stream is checked by decoding it with the tool and looking for the two values, which
  // leaves the layout of the printed description free.
  tooltest::ToolResult decode = tooltest::RunTool({"nrbf", "decode", out.string()});
  ASSERT_EQ(decode.exitCode, 0) << decode.output;
  EXPECT_NE(decode.output.find("Locale_en"), std::string::npos) << decode.output;
  EXPECT_NE(decode.output.find("\"abc\""), std::string::npos) << decode.output;
}

TEST(NrbfCommandTest, BenchPrintsThreeMeans) {
  tooltest::ToolResult bench =
      tooltest::RunTool({"nrbf", "bench", (kNrbf / "random_0002.bytes").string(), "--iterations", "3"});
  ASSERT_EQ(bench.exitCode, 0) << bench.output;
  std::istringstream lines(bench.output);
  for (const std::string expected : {"read", "write", "md5"}) {
    std::string label;
    // A number that cannot be read leaves -1 or 0 here, and both fail the check for more than 0.
    double microseconds = -1;
    // Extraction skips spaces and line breaks, so the output must begin with label, number, label,
    // number in the order read, write, md5. A unit printed after a number would be taken as the
    // next label.
    lines >> label >> microseconds;
    EXPECT_EQ(label, expected) << bench.output;
    EXPECT_GT(microseconds, 0.0) << bench.output;
  }
}

TEST(NrbfCommandTest, MalformedStreamsFailWithTheReason) {
  tooltest::TempDir dir;
  const fs::path truncated = dir.Path() / "truncated.bytes";
  // Only the first 40 bytes are kept, so this stream begins like a good one and then breaks off,
  // while the other bad stream is a stored fixture.
  tooltest::WriteFile(truncated, tooltest::ReadFile(kNrbf / "random_0000.bytes").substr(0, 40));
  for (const fs::path& bad : {fs::path(kNrbf / "invalid" / "missing_member_Drag.bytes"), truncated}) {
    for (const std::string command : {"decode", "md5"}) {
      tooltest::ToolResult result = tooltest::RunTool({"nrbf", command, bad.string()});
      // The exit code must be exactly 1 for both commands, and the reason must reach the captured
      // output.
      EXPECT_EQ(result.exitCode, 1) << command << " " << bad;
      EXPECT_NE(result.output.find("Failed to deserialize. Reason: "), std::string::npos) << result.output;
    }
  }
}

}  // namespace
