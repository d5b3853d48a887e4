// The content pipeline stops at the first source that breaks a rule and at the first output it cannot
// write: the tool exits 1 with "prismora-content: <command>: " and a reason that names the file, whichever
// step found it.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "tool_support.h"

namespace {

namespace fs = std::filesystem;

// Replaces the bundle list of the "notes" bundle with raw text, so a case can also supply a list
// of the wrong shape, such as a bare array.
void WriteBundleList(const fs::path& assets, const std::string& list) {
  tooltest::WriteFile(assets / "bundles" / "notes" / "bundle.json", list);
}

// Each case starts from assets that are complete, breaks one thing and expects the build to name
// the file and the reason. To add a case, give a change to the assets and a piece of the message
// it must cause.
TEST(ContentPipeline, EachBrokenSourceStopsTheBuildWithItsFileAndReason) {
  const struct {
    const char* fault;
    std::function<void(const fs::path& assets)> make;
    // Matched anywhere in the output, so it leaves out the temporary folder's path. Where the
    // message goes on with a parser's own words, only the file name is given.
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
         // The asset is listed as "sh" and stands for two files, sh.vert and sh.frag. Only the
         // first is written, so the message has to name the second.
         tooltest::WriteFile(a / "sh.vert", "void main() {}");
         WriteBundleList(a, R"({"assets":[{"name":"n","type":"shader","file":"sh"}]})");
       },
       "sh.frag"},
      {"a daily candidate that is no puzzle of the packs",
       [](const fs::path& a) {
         // The pack exists but has no puzzle yeti, so the pair as a whole is what gets refused.
         tooltest::WriteFile(a / "daily" / "candidates.json",
                             R"([{"pack":"pack_0","puzzle":"yeti","from":"2027-01-04"}])");
       },
       "candidates.json: pack_0/yeti is not a puzzle of the packs"},
      {"a daily day that is not a date",
       [](const fs::path& a) {
         // The text has the shape of a date, but February 2027 has 28 days. Checking the digits
         // alone would let it through. Entries are counted from 0 in the message.
         tooltest::WriteFile(a / "daily" / "schedule.json",
                             R"([{"pack":"pack_0","puzzle":"fox","date":"2027-02-30"}])");
       },
       "schedule.json: the authored daily schedule: entry 0 has no \"date\" date"},
  };
  tooltest::TempDir dir;
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    // A numbered folder for each case keeps one case's broken sources and output away from the
    // next. Without it, the check for an absent resources folder could be answered by an earlier
    // run.
    const fs::path root = dir.Path() / std::to_string(index++);
    const fs::path assets = tooltest::MinimalAssets(root / "assets", "notes", "note.txt");
    // The bundle's asset file is put in place before the case makes its change, so that the change
    // is the only thing wrong.
    tooltest::WriteFile(assets / "note.txt", "hello");
    c.make(assets);
    const auto result = tooltest::RunTool({"build", "--assets", assets.string(), "--out", (root / "out").string()});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("prismora-content: build: "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(c.reason), std::string::npos) << result.output;
    // Sources are checked before any output is made, so a refused build leaves no partial
    // resources folder behind.
    EXPECT_FALSE(fs::exists(root / "out" / "resources")) << "a broken source writes nothing";
  }
}

// Changes the minimal assets' pack_0 source.
void EditPack0(const fs::path& assets, const std::function<void(nlohmann::json&)>& edit) {
  // Parses the present source, lets the caller change it in place and writes it back, so members
  // that a case does not touch keep their values.
  const fs::path path = assets / "packs" / "pack_0.json";
  nlohmann::json pack = nlohmann::json::parse(tooltest::ReadFile(path));
  edit(pack);
  tooltest::WriteFile(path, pack.dump());
}

// A bundle "pack_0" whose templates are `names` (each a JSON document).
void WritePack0Bundle(const fs::path& assets, const std::vector<std::string>& names) {
  // The array is created explicitly so that an empty list of names still gives "assets": [] and
  // not null.
  nlohmann::json list{{"assets", nlohmann::json::array()}};
  for (const std::string& name : names) {
    // An empty JSON object is enough as content here, since these cases turn on the names of the
    // templates.
    tooltest::WriteFile(assets / "bundles" / "pack_0" / (name + ".json"), "{}");
    list["assets"].push_back({{"name", name}, {"type", "template"}, {"file", "bundles/pack_0/" + name + ".json"}});
  }
  tooltest::WriteFile(assets / "bundles" / "pack_0" / "bundle.json", list.dump());
}

// The puzzle templates pack_0's records need.
std::vector<std::string> Pack0Templates(const fs::path& assets) {
  // The names are derived from the pack source, puzzle id plus "_Obj", so fox gives fox_Obj. They
  // follow the order of the puzzles in the pack, which the cases below rely on when they remove
  // one by index.
  std::vector<std::string> names;
  const auto pack = nlohmann::json::parse(tooltest::ReadFile(assets / "packs" / "pack_0.json"));
  for (const auto& puzzle : pack["puzzles"]) names.push_back(puzzle["puzzleUID"].get<std::string>() + "_Obj");
  return names;
}

// Records the game could not show or play: the build refuses them, naming the file, the record and why.
TEST(ContentPipeline, EachBrokenRecordStopsTheBuildWithItsFileRecordAndReason) {
  // These sources are all readable JSON; the fault lies in how one record fits the others. The
  // message therefore also names the pack, and the puzzle where there is one.
  const struct {
    const char* fault;
    std::function<void(const fs::path& assets)> make;
    std::string reason;
  } cases[] = {
      {"a locale table without a shown pack's title",
       [](const fs::path& a) {
         // Adds a second language whose only entry is SID_X. The title id is made from the pack's
         // id, SID_pack_0, and every table has to hold it, so having it in another language does
         // not help.
         tooltest::WriteFile(a / "locale" / "ru.json",
                             R"({"LanguageCode":"ru","Data":[{"SID":"SID_X","LString":"x"}]})");
       },
       "pack_0.json: pack pack_0: its title id SID_pack_0 is missing from the locale table ru"},
      {"a nested pack that is not there",
       [](const fs::path& a) { EditPack0(a, [](auto& p) { p["nestedPack"] = "pack_9"; }); },
       "pack_0.json: pack pack_0: its nested pack pack_9 is not a pack of the content"},
      {"a puzzle with an empty list of difficulties",
       [](const fs::path& a) {
         // Index 1 is the cat puzzle. An empty list and the null of the next case are refused with
         // the same words.
         EditPack0(a, [](auto& p) { p["puzzles"][1]["difficulties"] = nlohmann::json::array(); });
       },
       "pack_0.json: pack pack_0, puzzle cat: it has no difficulties"},
      {"a puzzle without difficulties",
       [](const fs::path& a) { EditPack0(a, [](auto& p) { p["puzzles"][0]["difficulties"] = nullptr; }); },
       "pack_0.json: pack pack_0, puzzle fox: it has no difficulties"},
      {"a puzzle without its template",
       [](const fs::path& a) {
         std::vector<std::string> names = Pack0Templates(a);
         // Index 2 is sunset, the third puzzle of the pack, so its template is the one reported
         // missing.
         names.erase(names.begin() + 2);
         WritePack0Bundle(a, names);
       },
       "pack_0.json: pack pack_0, puzzle sunset: its template sunset_Obj is not in the bundle pack_0"},
      {"a template without its puzzle",
       [](const fs::path& a) {
         std::vector<std::string> names = Pack0Templates(a);
         // Added to the full list, so every puzzle still has its template and only the surplus
         // name can be at fault.
         names.push_back("ghost_Obj");
         WritePack0Bundle(a, names);
       },
       "the template ghost_Obj belongs to no puzzle of the bundle pack_0"},
  };
  tooltest::TempDir dir;
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const fs::path root = dir.Path() / std::to_string(index++);
    const fs::path assets = tooltest::MinimalAssets(root / "assets", "notes", "note.txt");
    tooltest::WriteFile(assets / "note.txt", "hello");
    // Runs after the minimal assets are complete, as several cases read the pack source back
    // before changing it.
    c.make(assets);
    const auto result = tooltest::RunTool({"build", "--assets", assets.string(), "--out", (root / "out").string()});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("prismora-content: build: "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(c.reason), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(root / "out" / "resources")) << "a broken record writes nothing";
  }
  // The same assets with every template and a title in each table build.
  const fs::path assets = tooltest::MinimalAssets(dir.Path() / "whole" / "assets", "notes", "note.txt");
  // Counterpart to the cases above: a full set of templates and a ru table with the pack's title
  // build without error. This shows that the refusals come from the faults and not from the
  // helpers or from having a second language.
  tooltest::WriteFile(assets / "note.txt", "hello");
  WritePack0Bundle(assets, Pack0Templates(assets));
  tooltest::WriteFile(assets / "locale" / "ru.json",
                      R"({"LanguageCode":"ru","Data":[{"SID":"SID_pack_0","LString":"x"}]})");
  const auto result =
      tooltest::RunTool({"build", "--assets", assets.string(), "--out", (dir.Path() / "whole" / "out").string()});
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

// Covers failures on the output side, where the sources are in order but a result cannot be stored
// or published under its name.
TEST(ContentPipeline, AnOutputThatCannotBeWrittenStopsBuildAndPublish) {
  tooltest::TempDir dir;
  const fs::path assets = tooltest::MinimalAssets(dir.Path() / "assets", "notes", "note.txt");
  tooltest::WriteFile(assets / "note.txt", "hello");

  // A folder where the build writes a settings stream: refused, and the index is not rebuilt.
  const fs::path out = dir.Path() / "out";
  // A folder already stands where the file should go. Unlike a read-only permission, this also
  // stops a user such as root, so the test does not depend on who runs it.
  fs::create_directories(out / "resources" / "pack_0.bytes");
  const auto build = tooltest::RunTool({"build", "--assets", assets.string(), "--out", out.string()});
  EXPECT_EQ(build.exitCode, 1) << build.output;
  // The message has to give the full path of the output, not just the pack's name.
  EXPECT_NE(build.output.find("prismora-content: build: cannot write " + (out / "resources" / "pack_0.bytes").string()),
            std::string::npos)
      << build.output;
  // The index is written after the streams it lists, so it must not appear once a stream has
  // failed.
  EXPECT_FALSE(fs::exists(out / "resources" / "ResourcesSettingsInfo.json"));

  // A language code the published tree cannot hold, found after the settings are published.
  tooltest::WriteFile(assets / "locale" / "hash.json",
                      R"({"LanguageCode":"hash","Data":[{"SID":"SID_pack_0","LString":"x"}]})");
  // The table carries the pack's title, so the check on titles is met and only the language code
  // is left to object to. The tree is a fresh folder, separate from the output blocked above.
  const auto publish = tooltest::RunTool({"publish", (dir.Path() / "tree").string(), "--assets", assets.string()});
  EXPECT_EQ(publish.exitCode, 1) << publish.output;
  EXPECT_NE(publish.output.find("prismora-content: publish: the language code \"hash\" cannot be published"),
            std::string::npos)
      << publish.output;
  // Bundles come after the locale tables in publishing, so a missing folder shows that the command
  // stopped at the refusal instead of carrying on.
  EXPECT_FALSE(fs::exists(dir.Path() / "tree" / "AssetBundles")) << "publishing stopped there";
}

}  // namespace
