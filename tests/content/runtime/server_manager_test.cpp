// The content server client: addresses, the request header, what a request leaves in its response
// record, the two failure warnings, and the connectivity test.
#include "content/server_manager.h"

#include <gtest/gtest.h>

#include "content/asset_bundles_download_handler.h"
#include "content_runtime_support.h"

namespace {

using engine::LogLevel;
using game::ResponseData;
using game::ServerManager;
using runtime_test::ContentRun;
using runtime_test::Fault;
using runtime_test::FaultServer;

// Runs the content server client against a fake server and compares the response record, the log
// and the requests that arrived. A request is a routine that has to be run to its end before its
// record or callback can be checked. The address lives in two places, a static override and a
// field of the instance, and Server sets both so that static calls such as Ping and instance
// requests reach the same server.
class ServerManagerTest : public ::testing::Test {
 protected:
  engine::testing::TempDir data_{"prismora-server"};
  // Built from the folder's path, so it must stay declared after data_.
  ContentRun run_{data_.Path()};

  ServerManager& Server(const std::string& url) {
    ServerManager::SetServerUrlOverride(url);
    ServerManager& client = ServerManager::Instance();
    client.ServerUrl = url;  // the manager of the scene picked its address when it was made
    return client;
  }
};

TEST_F(ServerManagerTest, AddressesFollowTheServerTypeAndTheCommandLine) {
  EXPECT_EQ(ServerManager::BaseUrlFor(game::ServerType::LOCAL), "http://127.0.0.1:50097/api/");
  // A value outside the known server types gives an empty address.
  EXPECT_EQ(ServerManager::BaseUrlFor(static_cast<game::ServerType>(7)), "");
  EXPECT_EQ(ServerManager::Instance().ServerUrl, "http://127.0.0.1:50097/api/");
  EXPECT_EQ(ServerManager::ConnectivityUrl(), "http://127.0.0.1:50097/api/admin/SettingsFile/Version");
  EXPECT_EQ(ServerManager::AssetBundlesUrlFor("http://127.0.0.1:50097/api/"), "http://127.0.0.1:50097/AssetBundles/");
  // The closing "api" segment is replaced whether or not a slash follows it.
  EXPECT_EQ(ServerManager::AssetBundlesUrlFor("https://cdn.example/game/api"),
            "https://cdn.example/game/AssetBundles/");
  // "rapi" merely ends in the same letters. It is a segment of its own, so it stays and the folder
  // is appended.
  EXPECT_EQ(ServerManager::AssetBundlesUrlFor("https://cdn.example/rapi/"), "https://cdn.example/rapi/AssetBundles/");
  // The static helpers follow the override from the next call on, including the bundle path, which
  // is derived from it.
  ServerManager::SetServerUrlOverride("http://10.0.0.2:8080/api/");
  EXPECT_EQ(ServerManager::ConnectivityUrl(), "http://10.0.0.2:8080/api/admin/SettingsFile/Version");
  EXPECT_EQ(game::AssetBundlesDownloadHandler::BundlesPath(), "http://10.0.0.2:8080/AssetBundles/iOS/");
}

TEST_F(ServerManagerTest, ASuccessfulRequestFillsTheRecordWithBodyAndName) {
  FaultServer server;
  server.SetBody("api/Locale/hash/ru", "0123456789abcdef0123456789abcdef");
  ServerManager& client = Server(server.ApiUrl());
  auto md5 = std::make_shared<ResponseData>();
  ASSERT_TRUE(run_.Run(client, client.GetLocaleMD5("ru", md5)));
  EXPECT_EQ(md5->dataString, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(md5->name, "ru");
  EXPECT_TRUE(server.WasRequested("api/Locale/hash/ru"));

  auto version = std::make_shared<ResponseData>();
  ASSERT_TRUE(run_.Run(client, client.GetVersion(version)));
  EXPECT_EQ(version->dataString, "0");
  EXPECT_EQ(version->name, "") << "GetVersion passes no file name";

  std::string calledWith;
  // The last argument, the record, is null here. Keeping one character of the body is enough to
  // see that a JSON list arrived.
  ASSERT_TRUE(run_.Run(client, client.GetRequest(
                                   "Settings/", "list",
                                   [&](const std::string& body, const std::string& name) {
                                     calledWith = name + ":" + body.substr(0, 1);
                                   },
                                   nullptr)));
  EXPECT_EQ(calledWith, "list:[") << "a callback takes the result instead of a record";
}

// The warning tells two kinds of failure apart. "Cant get" covers answers that arrived but are of
// no use, an empty body among them; "Cant connect" covers a dropped, late or oversized answer. The
// cap of 8388608 bytes is 8 * 1024 * 1024.
TEST_F(ServerManagerTest, FailuresLogTheirWarningAndLeaveTheRecordEmpty) {
  struct Case {
    Fault fault;
    std::string warning;  // a prefix
  };
  for (const Case& c :
       {Case{Fault::NOT_FOUND, "Cant get settings meta from the server. Error: HTTP/1.1 404"},
        Case{Fault::SERVER_ERROR, "Cant get settings meta from the server. Error: HTTP/1.1 500"},
        Case{Fault::EMPTY_BODY, "Cant get settings meta from the server. Error: "},
        Case{Fault::DROP, "Cant connect to the server: Error: "},
        Case{Fault::SLOW, "Cant connect to the server: Error: "},
        // Bodies over the API cap: refused from the head, or cut off once past the cap.
        Case{Fault::HUGE_LENGTH, "Cant connect to the server: Error: the answer is larger than 8388608"},
        Case{Fault::ENDLESS_CHUNKED, "Cant connect to the server: Error: the answer is larger than 8388608"}}) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    FaultServer server;
    server.SetFault("api/Locale/en", c.fault);
    ServerManager& client = Server(server.ApiUrl());
    auto response = std::make_shared<ResponseData>();
    engine::LogCapture log;
    // The limit of 3900 ms lies a little above the 3 s time-out, so the slow server must be given
    // up on in time, with some room for the rest of the run.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(run_.Run(client, client.GetLocaleFile("en", response)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(3900)) << "the 3 s time-out";
    EXPECT_EQ(response->dataString, "");
    EXPECT_EQ(response->name, "");
    // Exactly one entry is expected. The fatal assertion also guards the index 0 used below.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::WARNING);
    EXPECT_EQ(log.Entries()[0].text.rfind(c.warning, 0), 0u) << log.Entries()[0].text;
  }
}

// NO_CONTENT is the telling row: an answer without content is not an error, yet it does not count
// as a connection.
TEST_F(ServerManagerTest, PingIsTrueOnlyForA200) {
  struct Case {
    Fault fault;
    bool result;
  };
  for (const Case& c : {Case{Fault::NONE, true}, Case{Fault::NO_CONTENT, false}, Case{Fault::SERVER_ERROR, false},
                        Case{Fault::SLOW, false}}) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    FaultServer server;
    server.SetFault("api/admin/SettingsFile/Version", c.fault);
    ServerManager& client = Server(server.ApiUrl());
    // Starts empty, so a callback that was never called can be told from one that reported false.
    std::optional<bool> result;
    engine::LogCapture log;
    ASSERT_TRUE(run_.Run(client, ServerManager::Ping([&](bool ok) { result = ok; })));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.result);
    // The warning must appear exactly when the ping fails, so a good ping that logs it fails the
    // test as well.
    EXPECT_EQ(log.Contains(LogLevel::WARNING, "Some problem with connection."), !c.result);
    // Counted for failed pings too, which rules out a silent retry.
    EXPECT_EQ(server.Requests().size(), 1u) << "one GET of the connectivity address";
  }
}

}  // namespace
