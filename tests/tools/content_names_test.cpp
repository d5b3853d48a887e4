// One rule for the names of the published tree: what `build` accepts is published and served. Bundle
// names that would overwrite a text manifest or the manifest bundle, or that the server would never
// serve, are refused by the build with the reason; so is an asset file that a link leads out of assets/.
#include <gtest/gtest.h>

#include "tool_support.h"
#include "tools/published_names.h"

namespace {

namespace fs = std::filesystem;

TEST(PublishedNames, TheOneRuleForBundleNames) {
  for (const char* good : {"pack_0", "general_ui", "a.b", "Android2"}) {
    EXPECT_TRUE(game::CheckBundleName(good)) << good;
  }
  const struct {
    const char* name;
    const char* reason;
  } bad[] = {{"pack_0.manifest", "ends in \".manifest\""},
             {"Android", "platform folder"},
             {"iOS", "platform folder"},
             {".hidden", "can be served"},
             {"a/b", "can be served"},
             {"", "can be served"}};
  for (const auto& b : bad) {
    const engine::Status named = game::CheckBundleName(b.name);
    ASSERT_FALSE(named) << b.name;
    EXPECT_NE(named.Error().find(b.reason), std::string::npos) << named.Error();
  }
  EXPECT_FALSE(game::IsServedName(".x"));
  EXPECT_TRUE(game::IsServedName("x."));
}

TEST(PublishedNames, BuildRefusesBadBundleNamesAndLinksOutOfTheTree) {
  tooltest::TempDir dir;
  tooltest::WriteFile(dir.Path() / "outside.txt", "a file outside the assets tree");
  for (const auto& [bundle, reason] : std::vector<std::pair<std::string, std::string>>{
           {"pack_0.manifest", "ends in \".manifest\""}, {"iOS", "platform folder"}, {".hidden", "can be served"}}) {
    const fs::path assets = tooltest::MinimalAssets(dir.Path() / ("assets_" + bundle), bundle, "note.txt");
    tooltest::WriteFile(assets / "note.txt", "hello");
    const auto result =
        tooltest::RunTool({"build", "--assets", assets.string(), "--out", (dir.Path() / "out").string()});
    EXPECT_EQ(result.exitCode, 1) << bundle;
    EXPECT_NE(result.output.find(reason), std::string::npos) << result.output;
  }
  // A link inside assets/ to a file outside it.
  const fs::path assets = tooltest::MinimalAssets(dir.Path() / "assets_link", "notes", "link.txt");
  fs::create_symlink(dir.Path() / "outside.txt", assets / "link.txt");
  const auto result =
      tooltest::RunTool({"build", "--assets", assets.string(), "--out", (dir.Path() / "out2").string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("leads out of the assets tree"), std::string::npos) << result.output;
  // The same link kept inside the tree is fine.
  tooltest::WriteFile(assets / "real.txt", "inside");
  fs::remove(assets / "link.txt");
  fs::create_symlink(assets / "real.txt", assets / "link.txt");
  const auto inside =
      tooltest::RunTool({"build", "--assets", assets.string(), "--out", (dir.Path() / "out3").string()});
  EXPECT_EQ(inside.exitCode, 0) << inside.output;
}

TEST(PublishedNames, BuildRefusesEveryInputThatLinksOutOfTheTree) {
  tooltest::TempDir dir;
  tooltest::WriteFile(dir.Path() / "outside.json", R"({"secret": "a file outside the assets tree"})");
  // Each input the build reads, replaced by a link to the file outside.
  for (const std::string input : {"packs/pack_0.json", "settings/GeneralSettings.json", "bundles/notes/bundle.json",
                                  "locale/en.json", "scenes/Main.scene.json"}) {
    const fs::path assets = tooltest::MinimalAssets(
        dir.Path() / ("assets_" + std::to_string(std::hash<std::string>{}(input))), "notes", "note.txt");
    tooltest::WriteFile(assets / "note.txt", "hello");
    fs::create_directories((assets / input).parent_path());
    fs::remove(assets / input);
    fs::create_symlink(dir.Path() / "outside.json", assets / input);
    const auto result =
        tooltest::RunTool({"build", "--assets", assets.string(), "--out", (dir.Path() / "out").string()});
    EXPECT_EQ(result.exitCode, 1) << input << ": " << result.output;
    EXPECT_NE(result.output.find(input + " leads out of the assets tree"), std::string::npos) << result.output;
  }
}

}  // namespace
