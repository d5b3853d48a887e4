// The assets manager: shipped bundles, lookups, downloads from the published tree with progress, the
// download cache across runs, stopping a download.
#include "content/assets_manager.h"

#include <gtest/gtest.h>

#include "content/config_manager.h"
#include "content/server_manager.h"
#include "content/startup_server_budget.h"
#include "content_runtime_support.h"
#include "engine/assets/manifest.h"
#include "engine/platform/data_folders.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using game::AssetsManager;
using runtime_test::ContentRun;
using runtime_test::Fault;
using runtime_test::FaultServer;

// Tests the assets manager through whole runs of the game. Both folders outlive a run, so a test
// can call Start several times and each later run finds what an earlier one left in the cache.
// Start rebuilds the engine, then takes the configuration routine and the assets routine to their
// ends, in that order. Download then drives frames until the handler is idle and reports whether
// the completion callback ran.
class AssetsManagerTest : public ::testing::Test {
 protected:
  engine::testing::TempDir data_{"prismora-assets"};
  // The app without pack_2's bundle: that pack must be downloaded.
  engine::testing::TempDir app_{"prismora-app"};
  // Declared after the two folders: members are destroyed in reverse order, so the engine goes
  // before the folders it works in.
  std::unique_ptr<ContentRun> run_;

  void SetUp() override {
    runtime_test::CopyShippedContent(app_.Path());
    fs::remove(app_.Path() / "bundles/pack_2");
  }

  // Uses EXPECT rather than ASSERT because GoogleTest's ASSERT macros need a function returning
  // void. A budget of 0 leaves the start-up budget untouched.
  AssetsManager& Start(const std::string& serverUrl, double startupBudgetSeconds = 0) {
    // The old run must end before the new one is built. Assigning directly would construct the
    // second engine while the first still had the same data folder open.
    run_.reset();
    run_ = std::make_unique<ContentRun>(data_.Path(), app_.Path());
    if (startupBudgetSeconds > 0) game::StartupServerBudget::SetSeconds(startupBudgetSeconds);
    game::ServerManager::SetServerUrlOverride(serverUrl);
    game::ConfigManager& config = game::ConfigManager::Instance();
    EXPECT_TRUE(run_->Run(config, config.InitializeRoutine()));
    AssetsManager& assets = AssetsManager::Instance();
    EXPECT_TRUE(run_->Run(assets, assets.InitializeRoutine()));
    return assets;
  }
  // Asks for a free loopback port on each call and starts no server on it, so a run given this
  // address has nobody to answer it.
  std::string Unreachable() {
    return "http://127.0.0.1:" + std::to_string(engine::testing::FreeLoopbackPort()) + "/api/";
  }

  // Downloads `bundle` through the manager, recording the progress events; true when it completed.
  bool Download(AssetsManager& assets, const std::string& bundle, std::vector<float>* progress = nullptr) {
    bool completed = false;
    auto& handler = *assets.GetAssetBundlesDownloadHandler();
    engine::Event<float>::Token token;
    // Subscribed before the download starts, so that the first progress value is not missed.
    if (progress) token = handler.DownloadProgressEvent.Add([progress](float value) { progress->push_back(value); });
    assets.LoadNewBundle(bundle, [&completed] { completed = true; });
    // Waits for the handler to be idle, not for the callback: a failed transfer never calls it,
    // and waiting for it would then run to the limit.
    run_->Harness().StepUntil(
        [&] {
          // The answer comes over a real loopback connection, so each poll lets a little real time
          // pass instead of spinning through the frames.
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return !handler.IsLoadingBundles();
        },
        20000);
    // The handler belongs to the manager and outlives this call, while the lambda holds the
    // caller's vector. Left subscribed, it would write there during a later download.
    if (progress) handler.DownloadProgressEvent.Remove(token);
    return completed;
  }
  // Needs a live run, because the path comes from the current engine's folders.
  fs::path CacheFolder() {
    return run_->GetEngine().Service<engine::DataFolders>().TemporaryCachePath() / "AssetBundles";
  }
};

TEST_F(AssetsManagerTest, ShippedBundlesAndLookups) {
  // Opened before Start, so that the messages of the start routine are captured too.
  engine::LogCapture log;
  AssetsManager& assets = Start(Unreachable());
  for (const std::string pack : {"pack_0", "pack_1", "pack_1_bonus", "pack_tutorial"}) {
    EXPECT_TRUE(assets.HasAssetBundleDownloaded(pack)) << pack;
  }
  EXPECT_FALSE(assets.HasAssetBundleDownloaded("pack_2"));
  EXPECT_TRUE(log.Contains(LogLevel::ERROR, "No cached version: pack_2"));
  // These three lines depend on their order: the bundle is not loaded yet, the template lookup
  // loads it, and the same question then gives true.
  EXPECT_FALSE(assets.HasAssetBundleDownloaded("general_ui")) << "loaded on first use";
  EXPECT_TRUE(assets.GetGeneralUITemplate("TermsPanel"));
  EXPECT_TRUE(assets.HasAssetBundleDownloaded("general_ui"));
  EXPECT_TRUE(assets.GetSpriteByName("pack_0"));
  EXPECT_TRUE(assets.GetPuzzleFromBundle("fox", "pack_0"));
  EXPECT_TRUE(assets.GetPuzzleMeshFromBundle("fox", "pack_0"));

  // Drops the start-up errors, which already mention pack_2, so that what follows is logged by the
  // lookups themselves.
  log.Clear();
  EXPECT_FALSE(assets.GetPuzzleFromBundle("rocket", "pack_2"));
  EXPECT_TRUE(log.Contains(LogLevel::ERROR, "Unable to load bundle with name: pack_2"));
  // The asset name is built from the puzzle's: asking for "rocket" looks for "rocket_Obj". A
  // missing bundle gives two errors, one from loading it and one from the lookup in it.
  EXPECT_TRUE(log.Contains(LogLevel::ERROR,
                           "Unable to get asset = rocket_Obj from bundle = pack_2, because the bundle is NULL"));
  EXPECT_FALSE(assets.GetSpriteByName("nope"));
  EXPECT_TRUE(log.Contains(LogLevel::ERROR, "Asset with name = nope in bundle = general_ui is NULL!"));
  EXPECT_FALSE(assets.GetGeneralUITemplate(""));
  EXPECT_TRUE(log.Contains(LogLevel::ERROR, "bundleName or assetName is null"));
  EXPECT_FALSE(assets.GetPuzzleFromBundle("x", "../bundles/pack_0")) << "a path is no bundle name";

  // Adding under a name already taken logs an error and keeps the first bundle; comparing the
  // handles shows that pack_1 did not take pack_0's place.
  const auto first = assets.GetStreamingAssetsHandler()->GetBundle("pack_0");
  assets.AddNewBundle("pack_0", assets.GetStreamingAssetsHandler()->GetBundle("pack_1"));
  EXPECT_TRUE(log.Contains(LogLevel::ERROR, "Asset with the name pack_0 has already been loaded"));
  EXPECT_EQ(assets.GetStreamingAssetsHandler()->GetBundle("pack_0"), first);
}

TEST_F(AssetsManagerTest, ADownloadedBundleIsCachedAndLoadedFromTheCacheOffline) {
  std::vector<float> progress;
  {
    // The server lives just for this block, so the second run below cannot reach it.
    runtime_test::DevServer server;
    AssetsManager& assets = Start(server.ApiUrl());
    engine::LogCapture log;
    ASSERT_TRUE(Download(assets, "pack_2", &progress));
    EXPECT_TRUE(assets.HasAssetBundleDownloaded("pack_2"));
    EXPECT_TRUE(assets.GetPuzzleFromBundle("rocket", "pack_2"));
    EXPECT_TRUE(log.Contains(LogLevel::INFO, "Downloading bundles manifest = iOS"));
    EXPECT_TRUE(log.Contains(LogLevel::INFO, "Downloading manifest iOS was successful"));
    // The size in the message has to equal the published file's, which ties the log line to the
    // complete archive.
    const auto size = fs::file_size(runtime_test::PublishedTree() / "AssetBundles/iOS/pack_2");
    EXPECT_TRUE(log.Contains(LogLevel::WARNING, "Downloaded pack_2 size of " + std::to_string(size)));
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    // Progress may repeat a value but must not fall, and the last value is exactly the full 1.0.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // A loaded bundle is not downloaded again and the callback is not called.
    EXPECT_FALSE(Download(assets, "pack_2"));
  }
  engine::LogCapture log;
  AssetsManager& assets = Start(Unreachable());
  EXPECT_TRUE(assets.HasAssetBundleDownloaded("pack_2"));
  // The version in the cache message is the hash from the published text manifest, so the expected
  // text is built from that file instead of being written out here.
  const std::string hash = engine::ReadTextManifestHash(runtime_test::ReadFile(runtime_test::PublishedTree() /
                                                                               "AssetBundles/iOS/pack_2.manifest"))
                               ->ToString();
  EXPECT_TRUE(log.Contains(LogLevel::WARNING, "Loaded from cache bundle: pack_2, " + hash));
}

// A server that never answers the cached bundle's text manifest: start-up waits only its server budget,
// then loads the newest cached version.
TEST_F(AssetsManagerTest, ASilentServerLeavesTheCachedBundleToLoadWithinTheStartupBudget) {
  {
    runtime_test::DevServer server;
    // Fills the cache in a first run; without this the second run would have no version to fall
    // back on.
    ASSERT_TRUE(Download(Start(server.ApiUrl()), "pack_2"));
  }
  FaultServer server;
  // Both requests are silenced, the settings version and the bundle's manifest, so start-up meets
  // a silent server in the configuration routine as well as in the assets routine.
  server.SetFault("AssetBundles/iOS/pack_2.manifest", Fault::SILENT);
  server.SetFault("api/admin/SettingsFile/Version", Fault::SILENT);
  engine::LogCapture log;
  const auto started = std::chrono::steady_clock::now();
  AssetsManager& assets = Start(server.ApiUrl(), 0.3);
  // The measured time includes building the engine. A 0.3 s budget leaves room for that below 1.1
  // s, while a single wait of 3 s would not fit.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1100)) << "not a 3 s time-out";
  EXPECT_TRUE(assets.HasAssetBundleDownloaded("pack_2"));
  EXPECT_TRUE(log.Contains(LogLevel::WARNING,
                           "Start-up goes on without the content server's answer for the bundle "
                           "pack_2 (its time for the server ran out)"));
}

// pack_3 ships its records but not its art: the real shipped content has no bundle for it, the
// published tree does, and the game downloads it once and then plays it from the cache.
TEST_F(AssetsManagerTest, TheServerOnlyPackDownloadsFromThePublishedTreeAndStaysCached) {
  // Preconditions of the test: if the app shipped this bundle, the checks below would pass without
  // a download.
  ASSERT_FALSE(fs::exists(runtime_test::kShippedContent / "bundles/pack_3"));
  ASSERT_TRUE(fs::is_regular_file(runtime_test::PublishedTree() / "AssetBundles/iOS/pack_3"));
  // Kept outside the block as plain strings, because the second run replaces the configuration the
  // names are read from and still has to look up the same puzzles.
  std::vector<std::string> puzzles;
  {
    runtime_test::DevServer server;
    AssetsManager& assets = Start(server.ApiUrl());
    const auto* pack = game::ConfigManager::Instance().PuzzlePackInfos->Find("pack_3");
    // Find gives a pointer to a shared pointer, so the entry, the record and its puzzle list are
    // each checked before use.
    ASSERT_TRUE(pack && *pack && (*pack)->puzzles) << "pack_3 is in the shipped catalogue";
    for (const auto& puzzle : *(*pack)->puzzles) puzzles.push_back(puzzle->puzzleUID.Str());
    ASSERT_FALSE(puzzles.empty());
    EXPECT_FALSE(assets.HasAssetBundleDownloaded("pack_3"));
    EXPECT_FALSE(assets.GetPuzzleFromBundle(puzzles.front(), "pack_3"));
    ASSERT_TRUE(Download(assets, "pack_3"));
    for (const std::string& uid : puzzles) {
      EXPECT_TRUE(assets.GetPuzzleFromBundle(uid, "pack_3")) << uid;
      EXPECT_TRUE(assets.GetPuzzleMeshFromBundle(uid, "pack_3")) << uid;
    }
  }
  AssetsManager& assets = Start(Unreachable());
  ASSERT_TRUE(assets.HasAssetBundleDownloaded("pack_3"));
  for (const std::string& uid : puzzles) EXPECT_TRUE(assets.GetPuzzleFromBundle(uid, "pack_3")) << uid;
}

TEST_F(AssetsManagerTest, WithoutTheManifestNothingIsCached) {
  {
    FaultServer server;
    // The platform's bundle manifest. Without it the bundle still downloads and serves this run,
    // but it is not kept for the next one.
    server.SetFault("AssetBundles/iOS/iOS", Fault::NOT_FOUND);
    engine::LogCapture log;
    AssetsManager& assets = Start(server.ApiUrl());
    ASSERT_TRUE(Download(assets, "pack_2"));
    EXPECT_TRUE(log.Contains(LogLevel::INFO, "Error loading manifest. Error = HTTP/1.1 404 Not Found"));
    EXPECT_TRUE(assets.HasAssetBundleDownloaded("pack_2"));
  }
  engine::LogCapture log;
  EXPECT_FALSE(Start(Unreachable()).HasAssetBundleDownloaded("pack_2"));
  EXPECT_TRUE(log.Contains(LogLevel::ERROR, "No cached version: pack_2"));
}

TEST_F(AssetsManagerTest, FailedDownloadsLeaveTheBundleNotLoaded) {
  // The passes share one data folder, so a bundle wrongly stored by one fault would also show up
  // in the passes after it.
  for (const Fault fault : {Fault::NOT_FOUND, Fault::DROP, Fault::LYING_LENGTH, Fault::GARBAGE, Fault::HUGE_LENGTH,
                            Fault::ENDLESS_CHUNKED}) {
    SCOPED_TRACE(static_cast<int>(fault));
    FaultServer server;
    server.SetFault("AssetBundles/iOS/pack_2", fault);
    engine::LogCapture log;
    AssetsManager& assets = Start(server.ApiUrl());
    const bool completed = Download(assets, "pack_2");
    EXPECT_FALSE(assets.HasAssetBundleDownloaded("pack_2"));
    if (fault == Fault::GARBAGE) {
      // The request succeeded but gave no bundle: the dialog is told it ended.
      EXPECT_TRUE(completed);
      EXPECT_TRUE(log.Contains(LogLevel::ERROR, "Unable to download bundle pack_2 from " +
                                                    game::AssetBundlesDownloadHandler::BundlesPath() + "pack_2"));
    } else {
      // Here the request itself failed, so the callback is not called and the reason is logged
      // after a fixed prefix. Searching with rfind from position 0 matches at the start of the
      // text only.
      EXPECT_FALSE(completed);
      bool logged = false;
      for (const auto& entry : log.Entries())
        logged = logged || entry.text.rfind("Error loading bundle. Error = ", 0) == 0;
      EXPECT_TRUE(logged);
    }
    if (fault == Fault::HUGE_LENGTH || fault == Fault::ENDLESS_CHUNKED) {
      // The manifest declares pack_2's size: the download takes at most that and a margin, on disk.
      const auto size = game::AssetBundlesDownloadHandler::Manifest->GetBundleSize("pack_2");
      ASSERT_TRUE(size.has_value());
      // The size plus 64 KiB plus a sixteenth, in whole bytes. For a bundle of 1,600,000 bytes
      // that is 1,600,000 + 65,536 + 100,000 = 1,765,536. The number appears in the message, so
      // this formula must stay equal to the one in the download code.
      const uint64_t limit = *size + (64u << 10) + *size / 16;
      EXPECT_TRUE(log.Contains(LogLevel::INFO, "Error loading bundle. Error = the answer is larger than " +
                                                   std::to_string(limit) + " bytes, the most this request takes"));
      EXPECT_FALSE(fs::exists(CacheFolder() / "downloads/pack_2")) << "the partial download is removed";
    }
    // Holds for each fault, including the garbage answer whose request succeeded.
    EXPECT_TRUE(game::AssetBundlesDownloadHandler::Cache().CachedVersions("pack_2").empty());
  }
}

TEST_F(AssetsManagerTest, StoppingADownloadAbortsIt) {
  FaultServer server;
  // Slow enough that the transfer is still under way when it is stopped.
  server.SetFault("AssetBundles/iOS/pack_2", Fault::SLOW);
  AssetsManager& assets = Start(server.ApiUrl());
  EXPECT_FALSE(assets.GetAssetBundlesDownloadHandler()->StopLoadBundles()) << "nothing under way";
  bool completed = false;
  assets.LoadNewBundle("pack_2", [&completed] { completed = true; });
  // Other requests can come before the bundle's. Waiting until the bundle is the latest request
  // makes the stop hit its transfer and not an earlier step; the check for an empty list guards
  // back().
  run_->Harness().StepUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return server.WasRequested("AssetBundles/iOS/pack_2") && !server.Requests().empty() &&
               server.Requests().back() == "GET AssetBundles/iOS/pack_2";
      },
      5000);
  assets.StopLoadBundles();
  EXPECT_FALSE(assets.GetAssetBundlesDownloadHandler()->IsLoadingBundles());
  // Gives a callback that was already queued the frames it would need to run, so that its absence
  // means something.
  run_->Harness().StepFrames(10);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(assets.HasAssetBundleDownloaded("pack_2"));
}

TEST_F(AssetsManagerTest, ANewerVersionOnTheServerReplacesTheCachedOne) {
  // An older pack_2 in the cache: another archive filed under its own hash.
  {
    // Builds the engine without running the start routines, because the cache has to be filled
    // before the manager looks at it.
    run_ = std::make_unique<ContentRun>(data_.Path(), app_.Path());
    const std::string old = runtime_test::ReadFile(runtime_test::kShippedContent / "bundles/pack_1_bonus");
    // A view into the string, which must stay alive until Store has returned.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(old.data()), old.size());
    ASSERT_TRUE(game::AssetBundlesDownloadHandler::Cache().Store("pack_2", engine::Hash128::Of(bytes), bytes));
  }
  runtime_test::DevServer server;
  engine::LogCapture log;
  AssetsManager& assets = Start(server.ApiUrl());
  EXPECT_TRUE(assets.GetPuzzleFromBundle("rocket", "pack_2")) << "the server's version was fetched";
  const auto current = engine::ReadTextManifestHash(
      runtime_test::ReadFile(runtime_test::PublishedTree() / "AssetBundles/iOS/pack_2.manifest"));
  // Comparing the whole list shows that the old version was removed, not merely joined by the new
  // one.
  EXPECT_EQ(game::AssetBundlesDownloadHandler::Cache().CachedVersions("pack_2"),
            std::vector<engine::Hash128>{*current});
}

}  // namespace
