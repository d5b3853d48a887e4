// The content pipeline stops at the first source that breaks a rule and at the first output it cannot
// write: the tool exits 1 with "prismora-content: <command>: " and a reason that names the file, whichever
// step found it.
#include <gtest/gtest.h>

#include <functional>

#include "tool_support.h"

namespace {

namespace fs = std::filesystem;

void WriteBundleList(const fs::path& assets, const std::string& list) {
  tooltest::WriteFile(assets / "bundles" / "notes" / "bundle.json", list);
}

TEST(ContentPipeline, EachBrokenSourceStopsTheBuildWithItsFileAndReason) {
  const struct {
    const char* fault;
    std::function<void(const fs::path& assets)> make;
    std::string reason;
  } cases[] = {
      {"a pack that is not JSON", [](const fs::path& a) { tooltest::WriteFile(a / "packs" / "pack_1.json", "{"); },
       "pack_1.json: "},
      {"two sources of one pack",
       [](const fs::path& a) { fs::copy_file(a / "packs" / "pack_0.json", a / "packs" / "copy.json"); },
       ".json: another source also gives pack_0"},
      {"a table without a language", [](const fs::path& a) { tooltest::WriteFile(a / "locale" / "x.json", "{}"); },
       "x.json: the table has no LanguageCode"},
      {"a bundle list without assets", [](const fs::path& a) { WriteBundleList(a, "[]"); },
       "bundle.json: needs {\"assets\": [...]}"},
      {"an asset of an unknown type",
       [](const fs::path& a) { WriteBundleList(a, R"({"assets":[{"name":"n","type":"video","file":"note.txt"}]})"); },
       "bundle.json: asset n has the unknown type video"},
      {"an asset path that climbs out",
       [](const fs::path& a) { WriteBundleList(a, R"({"assets":[{"name":"n","type":"text","file":"../x"}]})"); },
       "bundle.json: \"../x\" is not a path inside assets/"},
      {"an asset file that is missing",
       [](const fs::path& a) { WriteBundleList(a, R"({"assets":[{"name":"n","type":"text","file":"gone.txt"}]})"); },
       "gone.txt"},
      {"a shader without its fragment stage",
       [](const fs::path& a) {
         tooltest::WriteFile(a / "sh.vert", "void main() {}");
         WriteBundleList(a, R"({"assets":[{"name":"n","type":"shader","file":"sh"}]})");
       },
       "sh.frag"},
  };
  tooltest::TempDir dir;
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const fs::path root = dir.Path() / std::to_string(index++);
    const fs::path assets = tooltest::MinimalAssets(root / "assets", "notes", "note.txt");
    tooltest::WriteFile(assets / "note.txt", "hello");
    c.make(assets);
    const auto result = tooltest::RunTool({"build", "--assets", assets.string(), "--out", (root / "out").string()});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("prismora-content: build: "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(c.reason), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(root / "out" / "resources")) << "a broken source writes nothing";
  }
}

TEST(ContentPipeline, AnOutputThatCannotBeWrittenStopsBuildAndPublish) {
  tooltest::TempDir dir;
  const fs::path assets = tooltest::MinimalAssets(dir.Path() / "assets", "notes", "note.txt");
  tooltest::WriteFile(assets / "note.txt", "hello");

  // A folder where the build writes a settings stream: refused, and the index is not rebuilt.
  const fs::path out = dir.Path() / "out";
  fs::create_directories(out / "resources" / "pack_0.bytes");
  const auto build = tooltest::RunTool({"build", "--assets", assets.string(), "--out", out.string()});
  EXPECT_EQ(build.exitCode, 1) << build.output;
  EXPECT_NE(build.output.find("prismora-content: build: cannot write " + (out / "resources" / "pack_0.bytes").string()),
            std::string::npos)
      << build.output;
  EXPECT_FALSE(fs::exists(out / "resources" / "ResourcesSettingsInfo.json"));

  // A language code the published tree cannot hold, found after the settings are published.
  tooltest::WriteFile(assets / "locale" / "hash.json", R"({"LanguageCode":"hash","Data":[]})");
  const auto publish = tooltest::RunTool({"publish", (dir.Path() / "tree").string(), "--assets", assets.string()});
  EXPECT_EQ(publish.exitCode, 1) << publish.output;
  EXPECT_NE(publish.output.find("prismora-content: publish: the language code \"hash\" cannot be published"),
            std::string::npos)
      << publish.output;
  EXPECT_FALSE(fs::exists(dir.Path() / "tree" / "AssetBundles")) << "publishing stopped there";
}

}  // namespace
