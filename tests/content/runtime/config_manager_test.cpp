// The configuration manager's start routine against real servers on loopback: which copy of each file
// is used, what is written to the data folder, the server refresh, and what a failing server leaves.
#include "content/config_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/server_manager.h"
#include "content/startup_server_budget.h"
#include "content_runtime_support.h"
#include "engine/platform/preferences.h"
#include "engine/serialization/json_serializer.h"
#include "fx/vibration.h"
#include "puzzle/puzzle_config.h"
#include "settings/base64.h"
#include "settings/binary_serializer.h"
#include "settings/md5_utils.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using game::ConfigManager;
using runtime_test::ContentRun;
using runtime_test::Fault;
using runtime_test::FaultServer;

// The raw bytes of a shipped record, the baseline that copies in the data folder are compared
// with.
std::string Shipped(const std::string& name) {
  return runtime_test::ReadFile(runtime_test::kShippedContent / "resources" / (name + ".bytes"));
}

// The md5 is taken over the record serialized again, not over a file. Two records can therefore be
// compared whole without comparing their fields, and a changed record gets the md5 a server would
// have to announce for it.
template <class T>
std::string Md5(const T& record) {
  return game::Md5Utils::GetMD5String(game::BinarySerializer::ToByteArray(record));
}

// The span only views the string's bytes, so the string has to live until the call returns, as a
// temporary argument does.
template <class T>
std::shared_ptr<T> FromBytes(const std::string& bytes) {
  return game::BinarySerializer::FromByteArray<T>(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Gives a string and not a byte vector, so that the result can be compared with ReadFile, handed
// to WriteFile and encoded for a server body.
template <class T>
std::string ToBytes(const T& record) {
  const auto bytes = game::BinarySerializer::ToByteArray(record);
  return std::string(bytes.begin(), bytes.end());
}

// The server's answers carry serialized records as Base64 text, so a faked body has to be encoded
// the same way.
std::string Base64Of(const std::string& bytes) {
  return game::Base64::Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// For messages with a fixed start and a varying end, such as the reason for a failed connection.
// The level has to match too.
bool HasPrefix(const engine::LogCapture& log, LogLevel level, const std::string& prefix) {
  for (const auto& entry : log.Entries()) {
    if (entry.level == level && entry.text.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// Files a crashed or failed write would leave behind.
bool HasTemporaryFiles(const fs::path& folder) {
  // Looks at the folder itself, not at subfolders, and matches ".tmp" anywhere in the name, so a
  // suffix after it is found as well.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".tmp") != std::string::npos) return true;
  }
  return false;
}

// A fresh port on each call, with no server started on it, so that a start has to manage with
// local files.
std::string UnreachableUrl() {
  return "http://127.0.0.1:" + std::to_string(engine::testing::FreeLoopbackPort()) + "/api/";
}

// Tests the configuration manager by starting the game repeatedly over one data folder. Each Start
// builds a new engine, sets the server address and runs the start routine to its end, so the
// folder is what carries state from one start to the next. Tests that need other settings before
// the routine build the run themselves.
class ConfigManagerTest : public ::testing::Test {
 protected:
  engine::testing::TempDir data_{"prismora-config"};
  // Declared after the folder so that it is destroyed before it.
  std::unique_ptr<ContentRun> run_;

  // A start of the game: a fresh engine over the same data folder, the start routine run to its end.
  ConfigManager& Start(const std::string& serverUrl, const fs::path& content = runtime_test::kShippedContent,
                       double startupBudgetSeconds = 0) {
    // Ends the previous engine first, so that two of them never work on the same data folder.
    // References taken from an earlier start must not be used after this.
    run_.reset();
    run_ = std::make_unique<ContentRun>(data_.Path(), content);
    // The budget and the address are set once the new engine exists and before the routine runs,
    // because the routine is what uses them.
    if (startupBudgetSeconds > 0) game::StartupServerBudget::SetSeconds(startupBudgetSeconds);
    game::ServerManager::SetServerUrlOverride(serverUrl);
    ConfigManager& config = ConfigManager::Instance();
    EXPECT_TRUE(run_->Run(config, config.InitializeRoutine())) << "the start routine did not end";
    return config;
  }
  // Asks the current run for its folder, so it needs a run to exist.
  fs::path Data() { return run_->DataFolder(); }
  // Keeps the container's own order, so a test can check the order of the packs and not just which
  // ones are there.
  std::vector<std::string> PackKeys(const ConfigManager& config) {
    std::vector<std::string> keys;
    for (const auto& [key, pack] : *config.PuzzlePackInfos) keys.push_back(key);
    return keys;
  }
};

TEST_F(ConfigManagerTest, FirstStartWithoutServerUsesAndStoresShippedFiles) {
  // Set to the opposite of the expected result, so that the check further down proves the start
  // routine changed it.
  game::Vibration::IsOn = false;
  engine::LogCapture log;
  ConfigManager& config = Start(UnreachableUrl());

  ASSERT_TRUE(config.General);
  // Compares the records by md5, which covers every serialized field at once.
  EXPECT_EQ(Md5(*config.General), Md5(*FromBytes<game::GeneralSettings>(Shipped("GeneralSettings"))));
  EXPECT_EQ(PackKeys(config),
            (std::vector<std::string>{"pack_0", "pack_1", "pack_1_bonus", "pack_2", "pack_3", "pack_tutorial"}));
  for (const std::string name : {"GeneralSettings", "pack_0", "pack_1", "pack_2", "pack_3", "pack_tutorial"}) {
    EXPECT_EQ(runtime_test::ReadFile(Data() / (name + ".bytes")), Shipped(name)) << name;
  }
  // The index is written to the data folder as well; its six packs match the six keys above.
  const auto persisted =
      FromBytes<game::ResourcesSettingsMd5Info>(runtime_test::ReadFile(Data() / "ResourcesSettingsInfo.bytes"));
  ASSERT_TRUE(persisted);
  EXPECT_EQ(persisted->PuzzlePackArray->Count(), 6);
  EXPECT_TRUE(game::Vibration::IsOn) << "the shipped settings have tapticOn";
  // The tutorial's guided puzzles lead pack_0, in the settings' order.
  const auto& puzzles = *(*config.PuzzlePackInfos->Find("pack_0"))->puzzles;
  EXPECT_EQ(puzzles[0]->puzzleUID.Str(), "apple");
  EXPECT_EQ(puzzles[1]->puzzleUID.Str(), "star");
  EXPECT_EQ(puzzles[2]->puzzleUID.Str(), "heart");
  // Only the start is compared, because the reason after it comes from the failed connection.
  EXPECT_TRUE(HasPrefix(log, LogLevel::WARNING, "Cant connect to the server: Error: "));
  EXPECT_FALSE(HasTemporaryFiles(Data()));
  // The running game's puzzle reads the shipped settings, not the defaults.
  EXPECT_EQ(&game::GetPuzzleConfig(), static_cast<const game::IPuzzleConfig*>(&config));
  EXPECT_EQ(game::GetPuzzleConfig().GetNormalDifficultySolutionCount(), 4);
  EXPECT_EQ(game::GetPuzzleConfig().GetDragSettings().deltaCoef, config.General->drag->deltaCoef);
}

TEST_F(ConfigManagerTest, OfflineSendsNoRequest) {
  // A working server is used on purpose. With an unreachable one, a request that was sent and
  // failed would look the same as none at all.
  FaultServer server;
  run_ = std::make_unique<ContentRun>(data_.Path());
  // This has to come between building the run and running the routine, which is why the test does
  // not use Start.
  game::ServerManager::SetOffline(true);
  game::ServerManager::SetServerUrlOverride(server.ApiUrl());
  engine::LogCapture log;
  ConfigManager& config = ConfigManager::Instance();
  ASSERT_TRUE(run_->Run(config, config.InitializeRoutine()));
  EXPECT_TRUE(config.General);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(log.Contains(LogLevel::WARNING, "Cant connect to the server: Error: offline"));
}

// The server offers the same records the app ships, so the md5s agree and the lists are fetched
// without any record behind them.
TEST_F(ConfigManagerTest, DevServerWithSameContentDownloadsNothing) {
  runtime_test::DevServer server;
  engine::LogCapture log;
  Start(server.ApiUrl());
  EXPECT_TRUE(log.Contains(LogLevel::INFO, "local version of GeneralSettings has the same md5"));
  for (const std::string uid : {"pack_0", "pack_1", "pack_1_bonus", "pack_2", "pack_tutorial"}) {
    EXPECT_TRUE(log.Contains(LogLevel::INFO, "local version of " + uid + " has the same md5")) << uid;
  }
  // Goes through all messages, so a download announced for any record fails the test, not just for
  // those named above.
  for (const auto& entry : log.Entries())
    EXPECT_EQ(entry.text.find("need to download"), std::string::npos) << entry.text;
}

TEST_F(ConfigManagerTest, ServerSettingsVersionDecidesWhetherToRefresh) {
  struct Case {
    std::string version;
    bool refreshes;
    LogLevel level;
    std::string message;
  };
  // A different version stops the refresh before the lists are asked for. One that cannot be read
  // is logged as an error, yet the refresh goes on. " +0\n" counts as the matching version, so
  // blanks around the number and a plus sign are accepted.
  for (const Case& c : {Case{"7", false, LogLevel::WARNING, "Different version. Don't download configs from a server."},
                        Case{"abc", true, LogLevel::ERROR, "Can't parse version from the GetVersion response."},
                        Case{" +0\n", true, LogLevel::INFO, "local version of GeneralSettings has the same md5"}}) {
    SCOPED_TRACE(c.version);
    FaultServer server;
    server.SetBody("api/admin/SettingsFile/Version", c.version);
    engine::LogCapture log;
    // Reset in each pass; otherwise the value from the previous pass would satisfy the last check.
    game::Vibration::IsOn = false;
    Start(server.ApiUrl());
    EXPECT_TRUE(log.Contains(c.level, c.message));
    EXPECT_EQ(server.WasRequested("api/Settings/"), c.refreshes);
    EXPECT_EQ(server.WasRequested("api/PuzzlePack/"), c.refreshes);
    EXPECT_TRUE(game::Vibration::IsOn) << "the closing steps run on every path";
  }
}

TEST_F(ConfigManagerTest, ServerUpdateOfTheSettingsIsAppliedStoredAndKept) {
  auto settings = FromBytes<game::GeneralSettings>(Shipped("GeneralSettings"));
  // A value the shipped settings do not have, so that reading 42 later can only come from this
  // record.
  settings->fastSolutionSec = 42;
  const std::string bytes = ToBytes(*settings);
  FaultServer server;
  // The list announces the md5 of the changed record. It differs from the local one, and that is
  // what makes the routine ask for the record itself.
  server.SetBody("api/Settings/", R"([{"name":"GeneralSettings","md5":")" + Md5(*settings) + R"("}])");
  server.SetBody("api/Settings/GeneralSettings", Base64Of(bytes));
  engine::LogCapture log;
  EXPECT_EQ(Start(server.ApiUrl()).General->fastSolutionSec, 42);
  EXPECT_TRUE(log.Contains(LogLevel::INFO, "GeneralSettings need to download new version!"));
  // The stored file holds the decoded bytes, not the Base64 text that was sent.
  EXPECT_EQ(runtime_test::ReadFile(Data() / "GeneralSettings.bytes"), bytes);

  // The next start, without a server, keeps the server's copy: the shipped file did not change.
  EXPECT_EQ(Start(UnreachableUrl()).General->fastSolutionSec, 42);
}

// A server that answers nothing, or too late: start-up goes on once its server budget is spent, with the
// stored and shipped records; an update that arrives later is stored for the next start and leaves the
// running game's records alone.
TEST_F(ConfigManagerTest, AServerTooSlowForTheStartupBudgetIsLeftToFinishInTheBackground) {
  {
    // The first part uses a server that never answers at all. Its block ends before the second
    // part starts, so the two servers do not overlap.
    FaultServer server;
    server.SetFault("api/admin/SettingsFile/Version", Fault::SILENT);
    engine::LogCapture log;
    const auto started = std::chrono::steady_clock::now();
    ConfigManager& config = Start(server.ApiUrl(), runtime_test::kShippedContent, 0.3);
    // The limit is far above the 0.3 s budget, to leave time for building the engine and reading
    // the files, but below the 3 s a request would wait.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500)) << "not the 3 s time-out";
    EXPECT_TRUE(log.Contains(LogLevel::WARNING,
                             "Start-up goes on without the content server's answer for the settings and packs (its "
                             "time for the server ran out)"));
    ASSERT_TRUE(config.General);
    EXPECT_EQ(config.PuzzlePackInfos->Find("pack_0") != nullptr, true) << "the shipped packs are held";
  }
  auto settings = FromBytes<game::GeneralSettings>(Shipped("GeneralSettings"));
  settings->fastSolutionSec = 42;
  const std::string bytes = ToBytes(*settings);
  FaultServer server;
  server.SetBody("api/Settings/", R"([{"name":"GeneralSettings","md5":")" + Md5(*settings) + R"("}])");
  server.SetBody("api/Settings/GeneralSettings", Base64Of(bytes));
  // The list is answered at once and the record alone comes late, so the budget runs out while an
  // update is known and on its way.
  server.SetFault("api/Settings/GeneralSettings", Fault::LATE);
  engine::LogCapture log;
  ConfigManager& config = Start(server.ApiUrl(), runtime_test::kShippedContent, 0.3);
  EXPECT_NE(config.General->fastSolutionSec, 42) << "start-up went on with the stored settings";
  // Frames have to go on for the background work to finish. The condition is the log message and
  // not the file, because the message tells that the late answer was handled.
  run_->Harness().StepUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return log.Contains(LogLevel::INFO,
                            "GeneralSettings arrived after start-up went on: stored for the next start");
      },
      3000);
  EXPECT_TRUE(
      log.Contains(LogLevel::INFO, "GeneralSettings arrived after start-up went on: stored for the next start"));
  // Checked again after the arrival: the file on disk is new while the record in memory is still
  // the old one.
  EXPECT_NE(config.General->fastSolutionSec, 42) << "the running game's settings stay";
  EXPECT_EQ(runtime_test::ReadFile(Data() / "GeneralSettings.bytes"), bytes);
  // The next start uses the stored update.
  EXPECT_EQ(Start(UnreachableUrl()).General->fastSolutionSec, 42);
}

// Each fault of the server: the routine ends, the message appears, the shipped records stay in use and
// the data folder holds exactly the shipped files.
TEST_F(ConfigManagerTest, FailingServerLeavesTheLocalFiles) {
  // Lists with an md5 that does not match the shipped record, so that the routine goes on to
  // request the record.
  const std::string forceSettings = R"([{"name":"GeneralSettings","md5":"00000000000000000000000000000000"}])";
  const std::string forcePack = R"([{"packUID":"pack_1","md5":"00000000000000000000000000000000","condition":1}])";
  // The path is the request that fails; level and prefix describe the message expected for it.
  struct Case {
    std::string name;
    std::string path;
    Fault fault;
    LogLevel level;
    std::string prefix;
  };
  // The level follows the kind of failure. A request that fails, or answers with nothing, gives a
  // warning; an answer that arrives but cannot be parsed or deserialized gives an error.
  const std::vector<Case> cases = {
      {"version 404", "api/admin/SettingsFile/Version", Fault::NOT_FOUND, LogLevel::WARNING,
       "Cant get settings meta from the server. Error: HTTP/1.1 404"},
      {"version past the time-out", "api/admin/SettingsFile/Version", Fault::SLOW, LogLevel::WARNING,
       "Cant connect to the server: Error: "},
      {"settings list 500", "api/Settings/", Fault::SERVER_ERROR, LogLevel::WARNING,
       "Cant get settings meta from the server. Error: HTTP/1.1 500"},
      {"settings list empty", "api/Settings/", Fault::EMPTY_BODY, LogLevel::WARNING,
       "Cant get settings meta from the server. Error: "},
      {"settings list garbage", "api/Settings/", Fault::GARBAGE, LogLevel::ERROR, "Cant parse "},
      {"settings truncated Base64", "api/Settings/GeneralSettings", Fault::TRUNCATED_BASE64, LogLevel::ERROR,
       "Failed to deserialize. Reason: "},
      {"settings garbage", "api/Settings/GeneralSettings", Fault::GARBAGE, LogLevel::ERROR,
       "Failed to deserialize. Reason: "},
      {"settings dropped connection", "api/Settings/GeneralSettings", Fault::DROP, LogLevel::WARNING,
       "Cant connect to the server: Error: "},
      {"settings lying Content-Length", "api/Settings/GeneralSettings", Fault::LYING_LENGTH, LogLevel::WARNING,
       "Cant connect to the server: Error: "},
      {"pack list garbage", "api/PuzzlePack/", Fault::GARBAGE, LogLevel::ERROR, "Cant parse {\"Items\":"},
      {"pack truncated", "api/PuzzlePack/pack_1", Fault::TRUNCATED_BASE64, LogLevel::ERROR,
       "Failed to deserialize. Reason: "},
      {"pack garbage", "api/PuzzlePack/pack_1", Fault::GARBAGE, LogLevel::ERROR, "Failed to deserialize. Reason: "},
      {"pack past the time-out", "api/PuzzlePack/pack_1", Fault::SLOW, LogLevel::WARNING,
       "Cant connect to the server: Error: "},
  };
  // Worked out once from the shipped files, since the expected result is the same for every fault.
  const std::string shippedSettingsMd5 = Md5(*FromBytes<game::GeneralSettings>(Shipped("GeneralSettings")));
  const std::string shippedPack1Md5 = Md5(*FromBytes<game::PuzzlePackInfo>(Shipped("pack_1")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultServer server;
    // A fault on a single record is reached only if the list asks for that record. With the normal
    // list the md5s would agree, the request would not be sent and the case would test nothing.
    if (c.path == "api/Settings/GeneralSettings") server.SetBody("api/Settings/", forceSettings);
    if (c.path == "api/PuzzlePack/pack_1") server.SetBody("api/PuzzlePack/", forcePack);
    server.SetFault(c.path, c.fault);
    engine::LogCapture log;
    ConfigManager& config = Start(server.ApiUrl());
    // The message proves that the fault was met; the checks after it would also hold if the
    // routine had never asked.
    EXPECT_TRUE(HasPrefix(log, c.level, c.prefix));
    ASSERT_TRUE(config.General);
    EXPECT_EQ(Md5(*config.General), shippedSettingsMd5);
    EXPECT_EQ(Md5(**config.PuzzlePackInfos->Find("pack_1")), shippedPack1Md5);
    // The data folder is shared by all cases, so a file spoiled by one of them would also show in
    // the cases that follow.
    EXPECT_EQ(runtime_test::ReadFile(Data() / "GeneralSettings.bytes"), Shipped("GeneralSettings"));
    EXPECT_EQ(runtime_test::ReadFile(Data() / "pack_1.bytes"), Shipped("pack_1"));
    EXPECT_FALSE(HasTemporaryFiles(Data()));
  }
}

TEST_F(ConfigManagerTest, UpperCaseMd5CountsAsAnother) {
  std::string md5 = Md5(*FromBytes<game::GeneralSettings>(Shipped("GeneralSettings")));
  // The cast to unsigned char matters because toupper is undefined for negative values. Digits
  // stay as they are; a to f become A to F.
  for (char& ch : md5) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  FaultServer server;
  server.SetBody("api/Settings/", R"([{"name":"GeneralSettings","md5":")" + md5 + R"("}])");
  engine::LogCapture log;
  Start(server.ApiUrl());
  // The same digest in capitals counts as a different one, because the texts are compared exactly,
  // and so it causes a download.
  EXPECT_TRUE(log.Contains(LogLevel::INFO, "GeneralSettings need to download new version!"));
  EXPECT_TRUE(server.WasRequested("api/Settings/GeneralSettings"));
}

TEST_F(ConfigManagerTest, AfterAnAppUpdateTheChangedPackComesFromTheAppAndTheOtherFromTheDataFolder) {
  // A private copy of the app, because the test rewrites shipped files to play an app update.
  engine::testing::TempDir app("prismora-app");
  runtime_test::CopyShippedContent(app.Path());
  // This first start fills the data folder from the app as it was before the update.
  Start(UnreachableUrl(), app.Path());

  // A server update of pack_1 arrived in an earlier run (the persistent copy differs from the app's).
  auto serverPack1 = FromBytes<game::PuzzlePackInfo>(Shipped("pack_1"));
  // 77 marks the server's copy of pack_1 and 99 below marks the app's new pack_0, so the values
  // read later show which file each record came from.
  serverPack1->needToUnlock = 77;
  runtime_test::WriteFile(Data() / "pack_1.bytes", ToBytes(*serverPack1));
  // The app update changes pack_0 and its md5 in the shipped index.
  auto updatedPack0 = FromBytes<game::PuzzlePackInfo>(Shipped("pack_0"));
  updatedPack0->needToUnlock = 99;
  runtime_test::WriteFile(app.Path() / "resources/pack_0.bytes", ToBytes(*updatedPack0));
  // The index decides what counts as changed in the app. Writing the pack file without its new md5
  // here would leave the update unnoticed.
  auto index = nlohmann::json::parse(runtime_test::ReadFile(app.Path() / "resources/ResourcesSettingsInfo.json"));
  for (auto& meta : index["PuzzlePackArray"]) {
    // Only pack_0 gets a new md5. The entry for pack_1 stays as it was, and so its copy in the
    // data folder is kept although it differs from the app's.
    if (meta["packUID"] == "pack_0") meta["md5"] = Md5(*updatedPack0);
  }
  runtime_test::WriteFile(app.Path() / "resources/ResourcesSettingsInfo.json", index.dump());

  ConfigManager& config = Start(UnreachableUrl(), app.Path());
  EXPECT_EQ((*config.PuzzlePackInfos->Find("pack_0"))->needToUnlock, 99u);
  EXPECT_EQ(runtime_test::ReadFile(Data() / "pack_0.bytes"), ToBytes(*updatedPack0));
  EXPECT_EQ((*config.PuzzlePackInfos->Find("pack_1"))->needToUnlock, 77u);

  // A damaged persistent copy falls back to the app's file and is written back.
  runtime_test::WriteFile(Data() / "pack_1.bytes", "damaged");
  EXPECT_EQ(Md5(**Start(UnreachableUrl(), app.Path()).PuzzlePackInfos->Find("pack_1")),
            Md5(*FromBytes<game::PuzzlePackInfo>(Shipped("pack_1"))));
  EXPECT_EQ(runtime_test::ReadFile(Data() / "pack_1.bytes"), Shipped("pack_1"));
}

TEST_F(ConfigManagerTest, AServerOnlyPackIsAddedAndFoundByTheListingAtTheNextStart) {
  // Borrows the contents of pack_1 under a new name, which gives a valid record for a pack the app
  // does not ship.
  auto pack = FromBytes<game::PuzzlePackInfo>(Shipped("pack_1"));
  pack->packUID = "pack_9";
  auto list =
      nlohmann::json::parse(runtime_test::ReadFile(runtime_test::PublishedTree() / "api/PuzzlePack/index.json"));
  // Appended to the published list, so the other packs keep their matching md5s and the new one is
  // the only difference.
  list.push_back({{"packUID", "pack_9"}, {"md5", Md5(*pack)}, {"condition", 1}});
  FaultServer server;
  server.SetBody("api/PuzzlePack/", list.dump());
  // A pack's answer is an array of pairs: "first" is the pack's name and "second" its record in
  // Base64. The explicit array call keeps the library from reading the braces as another shape.
  server.SetBody("api/PuzzlePack/pack_9",
                 nlohmann::json::array({{{"first", "pack_9"}, {"second", Base64Of(ToBytes(*pack))}}}).dump());
  engine::LogCapture log;
  EXPECT_EQ(PackKeys(Start(server.ApiUrl())).back(), "pack_9");
  EXPECT_TRUE(log.Contains(LogLevel::INFO, "pack_9 need to download new version!"));

  // No server and no entry in the shipped index: the pack can be found only through its file in
  // the data folder.
  ConfigManager& next = Start(UnreachableUrl());
  EXPECT_EQ(PackKeys(next).back(), "pack_9");
  EXPECT_EQ(Md5(**next.PuzzlePackInfos->Find("pack_9")), Md5(*pack));
}

TEST_F(ConfigManagerTest, PackNamesThatCouldLeaveTheDataFolderAreRefused) {
  const std::string stream = Base64Of(Shipped("pack_1"));
  nlohmann::json list = nlohmann::json::array();
  // Four names that are not plain file names, among them the empty one, and one plain name that
  // has to get through.
  for (const std::string uid : {"../x", "/etc/x", "a/b", "", "pack_8"}) {
    list.push_back({{"packUID", uid}, {"md5", "0"}, {"condition", 1}});
  }
  FaultServer server;
  server.SetBody("api/PuzzlePack/", list.dump());
  // The listed name is plain, but the answer gives its record another name, one that leads out of
  // the folder. The name inside the answer therefore has to be checked separately from the one in
  // the list.
  server.SetBody("api/PuzzlePack/pack_8", nlohmann::json::array({{{"first", "../escape"}, {"second", stream}}}).dump());
  engine::LogCapture log;
  ConfigManager& config = Start(server.ApiUrl());

  for (const std::string& request : server.Requests()) {
    // Looks at pack requests alone; the settings requests of the same start do not matter here.
    if (request.rfind("GET api/PuzzlePack/", 0) != 0) continue;
    // The refused names must not reach the server either, so the list and pack_8 are the only
    // requests allowed.
    EXPECT_TRUE(request == "GET api/PuzzlePack/" || request == "GET api/PuzzlePack/pack_8") << request;
  }
  for (const std::string uid : {"../x", "/etc/x", "a/b", ""}) {
    EXPECT_TRUE(
        log.Contains(LogLevel::ERROR, "Refused a pack UID from the server that is not a plain name: \"" + uid + "\""));
    EXPECT_FALSE(config.PuzzlePackInfos->ContainsKey(uid));
  }
  EXPECT_TRUE(config.PuzzlePackInfos->ContainsKey("pack_8")) << "the record is used for the run";
  // Where "../escape" would have ended up: beside the data folder, with the extension the stored
  // records have.
  EXPECT_FALSE(fs::exists(Data().parent_path() / "escape.bytes"));
  // The record is not stored under its listed name either, so it lasts for this run and no longer.
  EXPECT_FALSE(fs::exists(Data() / "pack_8.bytes"));
}

TEST_F(ConfigManagerTest, StoredVibrationChoiceOverridesTheSettings) {
  // A stored 0 leaves the result on, as the shipped settings have it. 1 turns vibration off, 2
  // turns it on, and 5, which is neither, gives off.
  for (const auto& [stored, expected] :
       std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, true}, {5, false}}) {
    SCOPED_TRACE(stored);
    run_.reset();
    run_ = std::make_unique<ContentRun>(data_.Path());
    // The choice has to be stored before the routine runs, because the routine is what applies it.
    run_->GetEngine().Service<engine::Preferences>().SetInt("VIBRATION", stored);
    // Starts from the opposite value, so a routine that did not touch it would fail the check.
    game::Vibration::IsOn = !expected;
    game::ServerManager::SetOffline(true);
    ConfigManager& config = ConfigManager::Instance();
    ASSERT_TRUE(run_->Run(config, config.InitializeRoutine()));
    EXPECT_EQ(game::Vibration::IsOn, expected);
  }
}

TEST_F(ConfigManagerTest, GettersGiveTheirDefaultsWithoutSettings) {
  // The start routine is left out on purpose: no settings are loaded, so each getter has to fall
  // back on its own default instead of reading a missing record.
  run_ = std::make_unique<ContentRun>(data_.Path());
  const ConfigManager& config = ConfigManager::Instance();
  EXPECT_EQ(config.GetFastSolutionSec(), 5);
  EXPECT_EQ(config.GetSolutionCheckFreq(), 1);
  EXPECT_EQ(config.GetMessTime(10), 0);
  EXPECT_EQ(config.GetMessDeltaAngle(), 30);
  const auto precision = config.GetSolutionPrecision();
  // Tuples compare the three axes in one check; the third one has a wider tolerance than the other
  // two.
  EXPECT_EQ(std::make_tuple(precision->x, precision->y, precision->z), std::make_tuple(5.0f, 5.0f, 10.0f));
  EXPECT_EQ(config.GetDragSettings().maxSpeed, 10);
  EXPECT_EQ(config.GetDragSettings().deltaCoef, 10);
  EXPECT_EQ(config.GetTimeLoaderBetween(), 0.5f);
  EXPECT_EQ(config.GetNormalDifficultySolutionCount(), 0);
  EXPECT_EQ(config.GetSecAfterPause(), 60);
  EXPECT_EQ(config.GetOnPauseAdType(), 0);
  EXPECT_TRUE(config.BackColorPair()->first.IsNone());
  EXPECT_EQ(ConfigManager::ResourcesSettings(), nullptr);
}

TEST_F(ConfigManagerTest, VisitsAreCountedOncePerHalfHourAndTheBusiestHourWins) {
  run_ = std::make_unique<ContentRun>(data_.Path());
  ConfigManager& config = ConfigManager::Instance();
  auto& prefs = run_->GetEngine().Service<engine::Preferences>();
  // Without records the answer is hour 11, the same fallback that unreadable or empty data gets
  // below.
  EXPECT_EQ(config.GetMostVisitedTime(), 11) << "nothing recorded";

  const auto now = std::chrono::system_clock::now();
  // Writes a moment the given number of minutes ago in the manager's own date format, so that the
  // test can move the last visit back instead of waiting.
  const auto at = [&](int minutesAgo) { return ConfigManager::FormatDateTime(now - std::chrono::minutes(minutesAgo)); };
  config.AddVisitedTime(now);  // the first visit is counted
  prefs.SetString("LastActiveTime", at(10));
  config.AddVisitedTime(now);  // 10 minutes later: not counted
  // Each call passes the same moment; it is the stored last visit that changes. At 10 minutes the
  // visit falls within the half hour and is left out, at 40 it is counted.
  prefs.SetString("LastActiveTime", at(40));
  config.AddVisitedTime(now);  // 40 minutes later: counted
  const auto visits =
      engine::JsonSerializer::FromJson<ConfigManager::VisitedTimesWrapper>(prefs.GetString("VisitedTime"));
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The counts are kept by local hour, so the index comes from local time. The value is 2 from
  // three calls: the first visit and the one after 40 minutes.
  EXPECT_EQ(visits.visitedTimes[static_cast<size_t>(local.tm_hour)], 2);

  struct Case {
    std::string stored;
    int hour;
  };
  // Hours 9 and 20 both have 3 visits; the earlier hour wins.
  std::vector<int> ties(24, 0);
  ties[9] = 3;
  ties[20] = 3;
  // Text that is not JSON and an empty list both give 11, while a default record can be read and
  // gives hour 0.
  for (const Case& c : {Case{engine::JsonSerializer::ToJson(ConfigManager::VisitedTimesWrapper{ties}), 9},
                        Case{"not json", 11}, Case{R"({"visitedTimes":[]})", 11},
                        Case{engine::JsonSerializer::ToJson(ConfigManager::VisitedTimesWrapper{}), 0}}) {
    prefs.SetString("VisitedTime", c.stored);
    EXPECT_EQ(config.GetMostVisitedTime(), c.hour) << c.stored;
  }
}

TEST_F(ConfigManagerTest, RatingIsStoredWithItsTime) {
  run_ = std::make_unique<ContentRun>(data_.Path());
  ConfigManager& config = ConfigManager::Instance();
  EXPECT_FALSE(config.GetRateGame());
  // The earliest time the clock can represent stands for "no date", here and for text that cannot
  // be read.
  EXPECT_EQ(config.GetRateGameTime(), ConfigManager::DateTime::min());
  config.SetRateGame();
  config.SetRateGameTime();
  EXPECT_TRUE(config.GetRateGame());
  EXPECT_EQ(run_->GetEngine().Service<engine::Preferences>().GetInt("RateGame"), 1);
  // Two seconds leave room for the time between the calls and for precision lost when the moment
  // is stored as text.
  EXPECT_LT(std::chrono::abs(std::chrono::system_clock::now() - config.GetRateGameTime()), std::chrono::seconds(2));
  // Text that is no date, and dates the clock cannot hold, read as none.
  for (const char* stored : {"yesterday", "6026-12-24 18:30:05", "1200-01-01 00:00:00"}) {
    EXPECT_EQ(ConfigManager::ParseDateTime(stored), ConfigManager::DateTime::min()) << stored;
  }
}

}  // namespace
