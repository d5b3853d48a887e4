// The localization manager: which table a device gets, the server check and download, the persistent
// copy, Get, and the LocaleText component.
#include "content/locale_manager.h"

#include <gtest/gtest.h>

#include "content/config_manager.h"
#include "content/locale_text.h"
#include "content/server_manager.h"
#include "content_runtime_support.h"
#include "engine/platform/device_language.h"
#include "engine/ui/text.h"
#include "settings/base64.h"
#include "settings/binary_serializer.h"
#include "settings/md5_utils.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using game::LocaleManager;
using runtime_test::ContentRun;
using runtime_test::Fault;
using runtime_test::FaultServer;

// Checks how a locale table is chosen, refreshed from a server, kept on disk and shown on labels.
// The download cases derive a hash and a Base64 body from a table with the helpers below, hand
// them to a fake server, and then read back Get, the log and the stored file. The fixture's folder
// outlives a single run, so a second Start within a test acts as a restart over the same
// persistent data. Start runs the configuration routine first because the locale routine takes the
// settings index from it.
std::shared_ptr<game::LocaleData> ShippedTable(const std::string& code) {
  const std::string bytes =
      runtime_test::ReadFile(runtime_test::kShippedContent / "resources" / ("Locale_" + code + ".bytes"));
  return game::BinarySerializer::FromByteArray<game::LocaleData>(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Gives the serialized stream as a std::string, the type ReadFile returns, so a stored file can be
// compared byte for byte and the same bytes can go through Base64Of.
std::string ToBytes(const game::LocaleData& table) {
  const auto bytes = game::BinarySerializer::ToByteArray(table);
  return std::string(bytes.begin(), bytes.end());
}

// Hashes the serialized stream, the same bytes ToBytes returns, so a hash and a body made from one
// table agree.
std::string Md5(const game::LocaleData& table) {
  return game::Md5Utils::GetMD5String(game::BinarySerializer::ToByteArray(table));
}

// The fake server sends a table as Base64 text. The span only borrows the string's bytes for the
// length of the call.
std::string Base64Of(const std::string& bytes) {
  return game::Base64::Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// The English table with the first entry's text changed: what a server update would send.
std::shared_ptr<game::LocaleData> UpdatedEnglish() {
  // ShippedTable reads and deserializes the file anew on each call, so this edit does not show in
  // tables other tests load.
  auto table = ShippedTable("en");
  // The entry is swapped for a copy before its text changes. Its SID stays as shipped, so looking
  // up the same id tells which of the two tables is in use.
  table->Data->Set(0, std::make_shared<game::LocaleEntry>(*(*table->Data)[0]));
  (*table->Data)[0]->LString = "Updated text";
  return table;
}

// The folder is declared before the run. Members are destroyed in reverse order, so the run ends
// while its folder still exists.
class LocaleManagerTest : public ::testing::Test {
 protected:
  engine::testing::TempDir data_{"prismora-locale"};
  // A pointer rather than a value, so that one test can end a run and begin another over the same
  // folder.
  std::unique_ptr<ContentRun> run_;

  // A start: the configuration (for the shipped index), then the localization routine.
  LocaleManager& Start(const std::string& serverUrl, const std::string& device = "en") {
    // Without this reset, make_unique would construct the new run while the old one was still
    // alive, since the assignment frees the old object only afterwards.
    run_.reset();
    run_ = std::make_unique<ContentRun>(data_.Path());
    // The address and the device language are both set before either routine runs, so the routines
    // work with the values the test asked for.
    game::ServerManager::SetServerUrlOverride(serverUrl);
    run_->GetEngine().Service<engine::DeviceLanguage>().SetOverride(device);
    game::ConfigManager& config = game::ConfigManager::Instance();
    // EXPECT instead of ASSERT because a fatal assertion returns without a value, which a function
    // returning a reference cannot do. A failed routine is reported but does not stop the test
    // here.
    EXPECT_TRUE(run_->Run(config, config.InitializeRoutine()));
    LocaleManager& locale = LocaleManager::Instance();
    EXPECT_TRUE(
        run_->Run(locale, locale.InitializeRoutine(game::ConfigManager::CurrentSettingsMd5Info->LocaleSettings)));
    return locale;
  }
  // Points at a loopback port that was just found free, so a request fails on this machine and the
  // result does not depend on a network.
  std::string Unreachable() {
    return "http://127.0.0.1:" + std::to_string(engine::testing::FreeLoopbackPort()) + "/api/";
  }
};

// The server is out of reach in the loop, so the tables come from local data. For "de" the
// expected language is "en", and the first entry's text is compared with the one in Locale_en.
TEST_F(LocaleManagerTest, DeviceLanguageChoosesTheTableAndEnglishIsTheFallback) {
  for (const auto& [device, table] :
       std::vector<std::pair<std::string, std::string>>{{"ru", "ru"}, {"de", "en"}, {"en", "en"}}) {
    SCOPED_TRACE(device);
    LocaleManager& locale = Start(Unreachable(), device);
    EXPECT_EQ(locale.CurrentLanguage(), table);
    const auto shipped = ShippedTable(table);
    const auto& first = *(*shipped->Data)[0];
    EXPECT_EQ(locale.Get(first.SID.Str()), first.LString.Str());
  }
  // Without the Russian table in the index a Russian device logs it and gets English.
  run_ = std::make_unique<ContentRun>(data_.Path());
  game::ServerManager::SetOffline(true);
  // Start would pass the shipped index, so the routine is called directly with an index built by
  // hand. It lists Locale_en alone, which leaves the Russian device without a match.
  auto metas = game::MakeRecordList<game::SettingsMeta>();
  metas->Add(std::make_shared<game::SettingsMeta>("Locale_en", Md5(*ShippedTable("en"))));
  run_->GetEngine().Service<engine::DeviceLanguage>().SetOverride("ru");
  engine::LogCapture log;
  LocaleManager& locale = LocaleManager::Instance();
  ASSERT_TRUE(run_->Run(locale, locale.InitializeRoutine(metas)));
  EXPECT_TRUE(log.Contains(LogLevel::ERROR, "[ERROR] Load Language Data LanguageCode = ru"));
  EXPECT_EQ(locale.CurrentLanguage(), "en");
}

// Needs neither a configuration nor a server: the dictionary is filled directly from a table built
// here. A key that is not found comes back trimmed, as "  SID_X " gives "SID_X".
TEST_F(LocaleManagerTest, GetTrimsAndFallsBackToTheId) {
  run_ = std::make_unique<ContentRun>(data_.Path());
  LocaleManager& locale = LocaleManager::Instance();
  EXPECT_EQ(locale.Get("  SID_X "), "SID_X") << "before any table";
  auto table = std::make_shared<game::LocaleData>();
  table->LanguageCode = "en";
  // The rows cover a repeated SID, an empty SID and a plain one after them, which shows that the
  // odd rows do not end the filling early.
  for (const auto& [sid, text] : std::vector<std::pair<std::string, std::string>>{
           {"SID_OK", "OK"}, {"SID_OK", "second"}, {"", "no id"}, {"SID_YES", "Yes"}}) {
    auto entry = std::make_shared<game::LocaleEntry>();
    entry->SID = sid;
    entry->LString = text;
    table->Data->Add(entry);
  }
  locale.InitLocaleDictionary(table);
  EXPECT_EQ(locale.Get(" SID_OK\t"), "OK") << "the first entry of a SID wins";
  EXPECT_EQ(locale.Get("SID_UNKNOWN "), "SID_UNKNOWN");
  // The table does hold an entry with an empty SID, whose text is "no id". An empty key must still
  // return itself and not that text.
  EXPECT_EQ(locale.Get(""), "");
  locale.InitLocaleDictionary(std::make_shared<game::LocaleData>());  // no entries: the table stays
  EXPECT_EQ(locale.Get("SID_YES"), "Yes");
}

TEST_F(LocaleManagerTest, SameMd5OnTheDevServerDownloadsNothing) {
  runtime_test::DevServer server;
  // The capture opens before Start because the messages checked below are logged while the
  // routines run.
  engine::LogCapture log;
  Start(server.ApiUrl());
  EXPECT_TRUE(log.Contains(LogLevel::INFO, "Use LocaleData from <persistentDataPath> or <Resources>"));
  EXPECT_FALSE(log.Contains(LogLevel::INFO, "Locale_en need to download new version!"));
}

// The first start sees a hash unlike the shipped one and downloads. The second sees the hash of
// the stored copy and must ask for the hash alone.
TEST_F(LocaleManagerTest, ADownloadedTableIsStoredAndUsedAtTheNextStartWithoutDownloading) {
  const auto updated = UpdatedEnglish();
  const std::string sid = (*updated->Data)[0]->SID.Str();
  FaultServer server;
  server.SetBody("api/Locale/hash/en", Md5(*updated));
  server.SetBody("api/Locale/en", Base64Of(ToBytes(*updated)));
  engine::LogCapture log;
  EXPECT_EQ(Start(server.ApiUrl()).Get(sid), "Updated text");
  EXPECT_TRUE(log.Contains(LogLevel::INFO, "Locale_en need to download new version!"));
  // The file holds the decoded stream, not the Base64 text that was sent.
  EXPECT_EQ(runtime_test::ReadFile(run_->DataFolder() / "Locale_en.bytes"), ToBytes(*updated));

  // A new server has an empty request list and is not given the changed table, so "Updated text"
  // can now come only from the disk.
  FaultServer again;
  again.SetBody("api/Locale/hash/en", Md5(*updated));
  // Without clearing, messages from the first start could satisfy the check that follows.
  log.Clear();
  EXPECT_EQ(Start(again.ApiUrl()).Get(sid), "Updated text");
  EXPECT_TRUE(log.Contains(LogLevel::INFO, "Use LocaleData from <persistentDataPath> or <Resources>"));
  EXPECT_FALSE(again.WasRequested("api/Locale/en"));
  // Offline the persistent copy is used too.
  EXPECT_EQ(Start(Unreachable()).Get(sid), "Updated text");
}

// The hash "0" cannot equal an MD5 string, so those rows force a download that then fails. The
// last row downloads a good table and shows the contrast: it is stored.
TEST_F(LocaleManagerTest, ABadDownloadKeepsTheLocalTableAndWritesNothing) {
  const auto shipped = ShippedTable("en");
  const std::string sid = (*shipped->Data)[0]->SID.Str();
  struct Case {
    std::string name;
    std::string hash;
    Fault tableFault;
    std::string tableBody;  // empty: the published table
    // Also marks the outcome: an INFO row expects a stored file, the other levels expect none.
    LogLevel level;
    std::string message;  // a prefix
  };
  // A valid stream of a different record class. Its Base64 decodes, so the failure comes later,
  // when the content turns out not to be LocaleData.
  const std::string settingsStream =
      runtime_test::ReadFile(runtime_test::kShippedContent / "resources/GeneralSettings.bytes");
  std::string upper = Md5(*shipped);
  // Only the letter case changes, so this row shows that hashes are compared case-sensitively. The
  // cast to unsigned char matters because toupper is undefined for negative values.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (const Case& c : {
           Case{"truncated Base64", "0", Fault::TRUNCATED_BASE64, "", LogLevel::ERROR,
                "Failed to deserialize. Reason: "},
           Case{"another class", "0", Fault::NONE, Base64Of(settingsStream), LogLevel::ERROR,
                "ERROR parsing LocaleData binary Locale_en"},
           Case{"table 404", "0", Fault::NOT_FOUND, "", LogLevel::WARNING, "Cant get settings meta from the server."},
           Case{"upper-case md5 downloads the same table", upper, Fault::NONE, "", LogLevel::INFO,
                "Locale_en need to download new version!"},
       }) {
    SCOPED_TRACE(c.name);
    // The rows share one folder, and a file left by an earlier row would spoil the check for a
    // stored table. The path is spelled out because run_ is still null in the first row; removing
    // a file that does not exist is no error.
    fs::remove(data_.Path() / "data/Locale_en.bytes");
    FaultServer server;
    server.SetBody("api/Locale/hash/en", c.hash);
    server.SetFault("api/Locale/en", c.tableFault);
    if (!c.tableBody.empty()) server.SetBody("api/Locale/en", c.tableBody);
    engine::LogCapture log;
    LocaleManager& locale = Start(server.ApiUrl());
    bool found = false;
    // rfind with position 0 can match only at the start, which makes it a prefix test. The ends of
    // some messages carry details the table of cases does not fix.
    for (const auto& entry : log.Entries())
      found = found || (entry.level == c.level && entry.text.rfind(c.message, 0) == 0);
    EXPECT_TRUE(found);
    // Holds for the last row too, since the table it downloads is the shipped one.
    EXPECT_EQ(locale.Get(sid), (*shipped->Data)[0]->LString.Str());
    const bool stored = fs::exists(run_->DataFolder() / "Locale_en.bytes");
    EXPECT_EQ(stored, c.level == LogLevel::INFO) << "only a good table is stored";
  }
}

TEST_F(LocaleManagerTest, LocaleTextTranslatesItsLabelOnce) {
  run_ = std::make_unique<ContentRun>(data_.Path());
  engine::Engine& engine = run_->GetEngine();
  {
    // The block ends this capture before the dictionary is filled, so the later one starts empty.
    engine::LogCapture log;
    engine::GameObject& orphan = engine.CreateObject("Orphan");
    // This object does have a label, so the missing dictionary is the only thing left to complain
    // about.
    orphan.AddComponent<engine::Text>().SetText("SID_OK");
    orphan.AddComponent<game::LocaleText>();
    run_->Harness().StepFrame();
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "[ERROR] Orphan Locale Text -> LocaleManager is not initialized!"));
  }
  LocaleManager& locale = LocaleManager::Instance();
  auto table = std::make_shared<game::LocaleData>();
  auto entry = std::make_shared<game::LocaleEntry>();
  entry->SID = "SID_OK";
  entry->LString = "Fine";
  table->Data->Add(entry);
  // Filling the dictionary is enough for labels to translate; InitializeRoutine is not run here.
  locale.InitLocaleDictionary(table);

  engine::GameObject& label = engine.CreateObject("Label");
  engine::Text& text = label.AddComponent<engine::Text>();
  text.SetText("SID_OK");
  label.AddComponent<game::LocaleText>();
  engine::LogCapture log;
  engine::GameObject& bare = engine.CreateObject("Bare");
  bare.AddComponent<game::LocaleText>();
  run_->Harness().StepFrame();
  EXPECT_EQ(text.GetText(), "Fine");
  EXPECT_TRUE(log.Contains(LogLevel::ERROR, "[ERROR] Bare Locale Text -> needs a Text label on the same object!"));
}

TEST_F(LocaleManagerTest, SwitchingRelabelsAtOnceAndTheChoiceWinsOverTheDeviceNextTime) {
  LocaleManager& locale = Start(Unreachable(), "en");
  engine::Engine& engine = run_->GetEngine();
  // The id is set as the label's text before LocaleText is added, because that text is the key the
  // component looks up.
  auto label = [&](const char* name, const char* text) -> engine::Text& {
    engine::GameObject& object = engine.CreateObject(name);
    engine::Text& component = object.AddComponent<engine::Text>();
    component.SetText(text);
    object.AddComponent<game::LocaleText>();
    return component;
  };
  engine::Text& shown = label("Shown", "SID_OK");
  engine::Text& hidden = label("Hidden", "SID_YES");
  engine::Text& filled = label("Filled", "SID_NO");
  // This frame turns the ids into English texts. It has to come before the changes below, so that
  // the hidden label is already translated when it is switched off.
  run_->Harness().StepFrame();
  hidden.GetGameObject().SetActive(false);
  filled.SetText("42 %");  // code puts its own text on a label: it is the code's to refresh
  ASSERT_EQ(shown.GetText(), "OK");

  // No frame is stepped between a switch and the checks after it, so the labels must change inside
  // the call itself.
  ASSERT_TRUE(locale.SwitchLanguage("ru"));
  EXPECT_EQ(locale.CurrentLanguage(), "ru");
  // The expected text is written in Cyrillic letters. It looks like the Latin "OK" checked above
  // but has different bytes, so retyping it in Latin would break the comparison.
  EXPECT_EQ(locale.Get("SID_OK"), "ОК");
  EXPECT_EQ(shown.GetText(), "ОК");
  EXPECT_EQ(hidden.GetText(), "Да") << "inactive labels follow too";
  EXPECT_EQ(filled.GetText(), "42 %");
  // The object is gone at once, and the reference shown dangles from here on. That is why only the
  // hidden label is read afterwards.
  engine::DestroyImmediate(shown.GetGameObject());
  ASSERT_TRUE(locale.SwitchLanguage("en")) << "a destroyed label is no longer told";
  EXPECT_EQ(hidden.GetText(), "Yes");

  // Start ends the current run, so the engine and label references above must not be used after
  // it.
  ASSERT_TRUE(locale.SwitchLanguage("ru"));
  EXPECT_EQ(Start(Unreachable(), "en").CurrentLanguage(), "ru") << "the player's choice, not the device's";
}

}  // namespace
