// `prismora-content index DIR`: the settings index of a folder of settings streams.
#include <gtest/gtest.h>

#include <functional>

#include "engine/serialization/json_serializer.h"
#include "settings/binary_serializer.h"
#include "settings/md5_utils.h"
#include "settings/records/records.h"
#include "settings/resources_settings_md5_info.h"
#include "tool_support.h"

namespace {

namespace fs = std::filesystem;
using tooltest::RunTool;
using tooltest::TempDir;

// Gives the stream as a string for WriteFile. The bytes are copied by range, so zero bytes inside
// the stream are kept.
template <class T>
std::string StreamOf(const T& record) {
  const auto bytes = game::BinarySerializer::ToByteArray(record);
  return {bytes.begin(), bytes.end()};
}

// Hashes the record in memory, so the expected md5 does not depend on the file the tool reads.
template <class T>
std::string Md5Of(const T& record) {
  return game::Md5Utils::GetMD5String(game::BinarySerializer::ToByteArray(record));
}

game::GeneralSettings Settings() {
  game::GeneralSettings settings;
  settings.Name = "GeneralSettings";
  settings.timeLoaderBetween = 0.5f;
  return settings;
}

// The uid goes into the record only. The file name is chosen separately in Put, which lets a test
// make the two disagree.
game::PuzzlePackInfo Pack(const char* uid, game::PuzzlePlayConditions condition) {
  game::PuzzlePackInfo pack;
  pack.Name = uid;
  pack.packUID = uid;
  pack.playCond = condition;
  pack.puzzles = game::MakeRecordList<game::PrismoraInfo>();
  return pack;
}

// A table with a single entry. Data is used without being set, so a new LocaleData already has its
// list, while Pack sets its list itself.
game::LocaleData Table(const char* code, const char* text) {
  game::LocaleData table;
  table.LanguageCode = code;
  auto entry = std::make_shared<game::LocaleEntry>();
  entry->SID = "SID_DOWNLOAD";
  entry->LString = text;
  table.Data->Add(entry);
  return table;
}

// A resource folder with the general settings, packs and tables given by file name.
struct Folder {
  // Each Folder gets a temporary folder of its own, so no index exists before the first Run.
  TempDir dir;
  fs::path Index() const { return dir.Path() / "ResourcesSettingsInfo.json"; }
  template <class T>
  void Put(const std::string& file, const T& record) {
    // Writes the raw stream, without the Base64 that the content server's answers use.
    tooltest::WriteFile(dir.Path() / file, StreamOf(record));
  }
  // Hands back the tool's result unchecked; callers test the exit code before they use Read.
  tooltest::ToolResult Run() const { return RunTool({"index", dir.Path().string()}); }
  game::ResourcesSettingsMd5Info Read() const {
    // Parses the file anew at each call, so it shows the state after the latest Run.
    return engine::JsonSerializer::FromJson<game::ResourcesSettingsMd5Info>(tooltest::ReadFile(Index()));
  }
};

TEST(SettingsIndexTest, ListsRecordsByTheirOwnNamesInNaturalOrderWithFreshMd5s) {
  Folder folder;
  const auto settings = Settings();
  const auto pack0 = Pack("pack_0", game::PuzzlePlayConditions::FREE);
  const auto pack2 = Pack("pack_2", game::PuzzlePlayConditions::ADS);
  // Stored under another name: listed under its own packUID.
  const auto renamed = Pack("pack_10", game::PuzzlePlayConditions::FREE);
  const auto en = Table("en", "Download");
  // Cyrillic text takes characters of more than one byte through the stream and its md5.
  const auto ru = Table("ru", "Скачать");
  folder.Put("GeneralSettings.bytes", settings);
  folder.Put("pack_0.bytes", pack0);
  folder.Put("pack_2.bytes", pack2);
  folder.Put("pack_11.bytes", renamed);
  folder.Put("Locale_en.bytes", en);
  folder.Put("Locale_xx.bytes", ru);  // a file name that does not match the table's language code
  // A file that matches none of the stream names must be passed over, not reported as an error.
  tooltest::WriteFile(folder.dir.Path() / "notes.txt", "not a stream");

  const auto result = folder.Run();
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto index = folder.Read();

  ASSERT_TRUE(index.GeneralSettings);
  EXPECT_EQ(index.GeneralSettings->name.Str(), "GeneralSettings");
  EXPECT_EQ(index.GeneralSettings->md5.Str(), Md5Of(settings));

  ASSERT_TRUE(index.PuzzlePackArray);
  // Asserted before the entries are indexed below.
  ASSERT_EQ(index.PuzzlePackArray->Count(), 3);
  const auto& packs = *index.PuzzlePackArray;
  // pack_0, pack_2, pack_11 by file name (2 before 11); the third is listed as its packUID pack_10.
  EXPECT_EQ(packs[0]->packUID.Str(), "pack_0");
  EXPECT_EQ(packs[1]->packUID.Str(), "pack_2");
  EXPECT_EQ(packs[2]->packUID.Str(), "pack_10");
  EXPECT_EQ(packs[0]->md5.Str(), Md5Of(pack0));
  EXPECT_EQ(packs[1]->md5.Str(), Md5Of(pack2));
  EXPECT_EQ(packs[2]->md5.Str(), Md5Of(renamed));
  // The condition comes from inside the record; ADS differs from the FREE of the other two packs,
  // so a fixed value would be noticed.
  EXPECT_EQ(packs[1]->condition, game::PuzzlePlayConditions::ADS);

  ASSERT_TRUE(index.LocaleSettings);
  ASSERT_EQ(index.LocaleSettings->Count(), 2);
  EXPECT_EQ((*index.LocaleSettings)[0]->name.Str(), "Locale_en");
  // The listed name is "Locale_" and the table's language code, so the table stored as
  // Locale_xx.bytes appears as Locale_ru.
  EXPECT_EQ((*index.LocaleSettings)[1]->name.Str(), "Locale_ru");
  EXPECT_EQ((*index.LocaleSettings)[1]->md5.Str(), Md5Of(ru));
}

// Compares the whole text, so a time stamp or a changing order in the index would fail. The second
// run also finds the first run's index in the folder and must not be disturbed by it.
TEST(SettingsIndexTest, RunningTwiceOnUnchangedFilesGivesTheSameText) {
  Folder folder;
  folder.Put("GeneralSettings.bytes", Settings());
  folder.Put("pack_0.bytes", Pack("pack_0", game::PuzzlePlayConditions::FREE));
  ASSERT_EQ(folder.Run().exitCode, 0);
  const std::string first = tooltest::ReadFile(folder.Index());
  ASSERT_EQ(folder.Run().exitCode, 0);
  EXPECT_EQ(tooltest::ReadFile(folder.Index()), first);
  // No locale table leaves an empty list.
  ASSERT_TRUE(folder.Read().LocaleSettings);
  // The list is present with no entries, which a reader can tell from a list that is null.
  EXPECT_EQ(folder.Read().LocaleSettings->Count(), 0);
}

TEST(SettingsIndexTest, UnusableFoldersStopTheToolAndWriteNothing) {
  struct Case {
    const char* what;
    // Receives an empty folder and puts in the files of the case.
    std::function<void(Folder&)> fill;
    const char* message;  // part of the reported error
  };
  const std::vector<Case> cases = {
      {"no general settings",
       [](Folder& f) { f.Put("pack_0.bytes", Pack("pack_0", game::PuzzlePlayConditions::FREE)); },
       "GeneralSettings.bytes"},
      {"no pack", [](Folder& f) { f.Put("GeneralSettings.bytes", Settings()); }, "pack_*.bytes"},
      {"malformed pack",
       [](Folder& f) {
         // Valid settings are stored first in this and the later cases, so that the pack file is
         // the only reason to fail.
         f.Put("GeneralSettings.bytes", Settings());
         std::string bytes = StreamOf(Pack("pack_0", game::PuzzlePlayConditions::FREE));
         // Half of a valid stream: it begins correctly and breaks off.
         tooltest::WriteFile(f.dir.Path() / "pack_0.bytes", bytes.substr(0, bytes.size() / 2));
       },
       "Failed to deserialize"},
      {"a pack file holding a locale table",
       [](Folder& f) {
         f.Put("GeneralSettings.bytes", Settings());
         // A complete, well-formed stream of the wrong type, so the refusal comes from the type of
         // the record and not from damaged bytes.
         f.Put("pack_0.bytes", Table("en", "x"));
       },
       "does not hold a PuzzlePackInfo"},
      {"two files of one pack",
       [](Folder& f) {
         f.Put("GeneralSettings.bytes", Settings());
         f.Put("pack_0.bytes", Pack("pack_0", game::PuzzlePlayConditions::FREE));
         // The file names differ but both records say pack_0, which would give the index two
         // entries for one UID.
         f.Put("pack_1.bytes", Pack("pack_0", game::PuzzlePlayConditions::FREE));
       },
       "used by another pack file"},
      {"a packUID that is a path",
       [](Folder& f) {
         f.Put("GeneralSettings.bytes", Settings());
         // The file name is plain; only the packUID inside the record holds a path.
         f.Put("pack_0.bytes", Pack("../pack_0", game::PuzzlePlayConditions::FREE));
       },
       "not a plain name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    c.fill(folder);
    const auto result = folder.Run();
    // Exactly 1, so a tool that crashed instead of reporting the problem does not pass.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    // The folder was new for this case, so an index found here could only come from the failed
    // run.
    EXPECT_FALSE(fs::exists(folder.Index()));
  }
}

}  // namespace
