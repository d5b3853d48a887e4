// The root manager's reaction to pauses (the on-pause ad) and to a rating.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "content/config_manager.h"
#include "content/privacy_page.h"
#include "engine/log/log_capture.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/preferences.h"
#include "engine/platform/url_opener.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/temp_dir.h"
#include "game/game.h"
#include "services/ads_manager.h"
#include "settings/shipped_content.h"

namespace game {
namespace {

// Stands in for the browser: counts the addresses the opener hands over (it keeps the last one).
struct NoBrowser : engine::UrlOpener::Backend {
  // Points at the fixture's counter, because the opener owns this backend and the test keeps no
  // access to it.
  int* count;
  explicit NoBrowser(int* opened) : count(opened) {}
  // Adds one to the count and reports success in one expression: the first call makes it 1, and 1
  // > 0 is true.
  bool Open(const std::string&) override { return ++*count > 0; }
};

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.GetEngine().Service<engine::DataFolders>().SetRoot(dir.Path());
    harness.GetEngine().Service<engine::UrlOpener>().SetBackend(std::make_unique<NoBrowser>(&opened));
    game = &Game::Instance();
    game->Now = [this] { return now; };
  }
  void SetAdSettings(uint16_t seconds, uint16_t type) {
    auto settings = std::make_shared<GeneralSettings>();
    settings->ad = std::make_shared<AdSettings>();
    settings->ad->secondsAfterPause = seconds;
    settings->ad->onPauseAdType = type;
    ConfigManager::Instance().General = settings;
  }
  // True when a rewarded "on_pause" request is in progress; forgets it.
  static bool TakeOnPauseRequest() {
    if (!AdsManager::Exist()) return false;
    AdsManager& ads = AdsManager::Instance();
    const bool asked = ads.RequestAnalytics && ads.RequestAnalytics->AdType == AdsManager::REWARDED &&
                       ads.RequestAnalytics->Placement == AdsManager::ON_PAUSE;
    ads.RequestAnalytics = nullptr;
    return asked;
  }
  // Pauses, lets `seconds` pass and resumes; true when the on-pause ad was asked for.
  bool PauseFor(int seconds) {
    harness.Pause();
    now += std::chrono::seconds(seconds);
    harness.Resume();
    return TakeOnPauseRequest();
  }

  engine::testing::TempDir dir{"prismora-game"};
  engine::HeadlessHarness harness;
  Game* game = nullptr;
  int opened = 0;
  std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
};

TEST_F(GameTest, OnPauseAdOnlyAfterALongerPauseAndForTypeTwo) {
  harness.Resume();
  EXPECT_FALSE(TakeOnPauseRequest()) << "no pause before";
  EXPECT_FALSE(PauseFor(61)) << "without settings the type is 0";
  SetAdSettings(30, 2);
  // The limit is exclusive: with 30 seconds set, 30 is not enough and 31 is.
  EXPECT_FALSE(PauseFor(30)) << "exactly the limit";
  EXPECT_TRUE(PauseFor(31)) << "one second more";
  SetAdSettings(30, 1);
  EXPECT_FALSE(PauseFor(300)) << "any other type does nothing";
}

TEST_F(GameTest, RatingReportsStoresAndOpensTheStoreOnlyForFiveStars) {
  int raised = 0;
  game->OnRateGameEvent.Add([&] { ++raised; });
  engine::Preferences& store = harness.GetEngine().Service<engine::Preferences>();
  game->RateGame(4);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(store.GetInt("RateGame"), 1);
  EXPECT_EQ(opened, 0);
  game->RateGame(5);
  EXPECT_EQ(raised, 2);
  engine::UrlOpener& urls = harness.GetEngine().Service<engine::UrlOpener>();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(urls.LastOpened(), engine::UrlOpener::DesktopForm(engine::StorePageUrl()));
}

// Without a publisher's page (the build's default) the terms and settings open the shipped notice, in
// the player's language, as a file:// URL of a file that holds it; a configured address opens as it is.
TEST_F(GameTest, PrivacyOpensTheShippedNoticeUnlessAnAddressIsConfigured) {
  engine::UrlOpener& urls = harness.GetEngine().Service<engine::UrlOpener>();
  const auto noticeText = [&](std::string_view language) {
    const std::filesystem::path notice = ShippedContent::PrivacyNotice(language);
    EXPECT_EQ(urls.LastOpened(), engine::UrlOpener::FileUrl(notice));
    std::ifstream in(notice);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };

  game->OpenTermsAndPrivacyUrl();
  EXPECT_EQ(opened, 1);
  if (ConfiguredPrivacyPolicyUrl().empty()) {
    EXPECT_EQ(urls.LastOpened().rfind("file:///", 0), 0u) << urls.LastOpened();
    EXPECT_NE(noticeText("en").find("Prismora has no accounts"), std::string::npos);
  } else {  // a build configured with the publisher's page opens it
    EXPECT_EQ(urls.LastOpened(), ConfiguredPrivacyPolicyUrl());
  }

  ASSERT_TRUE(OpenPrivacyPage(urls, "", "ru"));
  EXPECT_NE(noticeText("ru").find("<html lang=\"ru\">"), std::string::npos);
  EXPECT_TRUE(urls.LastOpened().ends_with("/privacy/privacy.ru.html")) << urls.LastOpened();
  ASSERT_TRUE(OpenPrivacyPage(urls, "", "de")) << "a language without a notice gets the English one";
  EXPECT_TRUE(urls.LastOpened().ends_with("/privacy/privacy.en.html")) << urls.LastOpened();
  EXPECT_EQ(ShippedContent::PrivacyNotice("../en"), ShippedContent::PrivacyNotice("en")) << "not a plain name";

  ASSERT_TRUE(OpenPrivacyPage(urls, "https://example.org/privacy", "ru"));
  EXPECT_EQ(urls.LastOpened(), "https://example.org/privacy");
  EXPECT_FALSE(OpenPrivacyPage(urls, "file:///etc/passwd", "en")) << "a configured address is checked as any";
  EXPECT_EQ(opened, 4);
}

}  // namespace
}  // namespace game
