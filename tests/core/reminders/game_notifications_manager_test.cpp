// The reminders component over a recording adapter: what is scheduled on the way to the background,
// what is cancelled on the way back, and its misuse messages.
#include "game/game_notifications_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "content/config_manager.h"
#include "content/daily_puzzle_manager.h"
#include "content/locale_manager.h"
#include "content/server_manager.h"
#include "core/daily_streak.h"
#include "core/reminder_schedule.h"
#include "engine/log/log_capture.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/preferences.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/temp_dir.h"

namespace game {
namespace {

// Lives in the fixture, not in the adapter, because the manager receives its adapter as a
// unique_ptr and the tests need to read the record without reaching into it. The map shows what is
// pending now; the cancelled list is a running log that only a test empties.
struct Recorded {
  std::map<int, IGameNotification> scheduled;  // by id, as the device keeps them
  std::vector<int> cancelled;
  std::vector<GameNotificationChannel> channels;
  std::string defaultChannel;
};

class RecordingPlatform : public IGameNotificationsPlatform {
 public:
  explicit RecordingPlatform(Recorded& recorded) : recorded_(recorded) {}
  std::unique_ptr<IGameNotification> CreateNotification() override { return std::make_unique<IGameNotification>(); }
  void ScheduleNotification(IGameNotification& notification) override {
    // The Id is dereferenced without a check, so it has to be set before scheduling. A second
    // notification with the same id replaces the first, so the map's size counts distinct
    // reminders.
    recorded_.scheduled[*notification.Id] = notification;
  }
  void CancelNotification(int id) override {
    // The id is logged even when nothing was scheduled under it, which is how the first Initialize
    // can show 1, 2, 3 over an empty map.
    recorded_.cancelled.push_back(id);
    recorded_.scheduled.erase(id);
  }
  void DismissNotification(int) override {}
  // Leaves the cancelled list alone, so an expectation on that list holds only for cancelling id
  // by id.
  void CancelAllScheduledNotifications() override { recorded_.scheduled.clear(); }
  void DismissAllDisplayedNotifications() override {}
  void OnForeground() override {}
  void OnBackground() override {}
  void RegisterChannel(const GameNotificationChannel& channel) override { recorded_.channels.push_back(channel); }
  void SetDefaultChannel(const std::string& id) override { recorded_.defaultChannel = id; }

 private:
  Recorded& recorded_;
};

class NotificationsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root is set before the managers load, so what they keep goes to the temporary folder.
    harness.GetEngine().Service<engine::DataFolders>().SetRoot(dir.Path());
    // The shipped settings and locale table, as the start-up loads them.
    ServerManager::SetOffline(true);
    ConfigManager& config = ConfigManager::Instance();
    const engine::RoutineHandle settings = config.StartRoutine(config.InitializeRoutine());
    // The harness steps frames until the routine ends, 600 at most; a load that hangs fails here
    // and not in a later, unrelated check.
    ASSERT_TRUE(harness.StepUntil([&] { return !config.IsRoutineRunning(settings); }, 600));
    ASSERT_NE(ConfigManager::CurrentSettingsMd5Info, nullptr);
    LocaleManager& locale = LocaleManager::Instance();
    const engine::RoutineHandle table =
        locale.StartRoutine(locale.InitializeRoutine(ConfigManager::CurrentSettingsMd5Info->LocaleSettings));
    // Has to follow the settings load, since the locale routine is started with the LocaleSettings
    // entry those settings supplied.
    ASSERT_TRUE(harness.StepUntil([&] { return !locale.IsRoutineRunning(table); }, 600));
    manager = &harness.GetEngine().CreateObject("Game").AddComponent<GameNotificationsManager>();
    // Both hooks are in place before any test calls Initialize. The clock hook reads the fixture's
    // member at each call, so a test moves time by changing that member.
    manager->MakePlatform = [this] { return std::make_unique<RecordingPlatform>(recorded); };
    manager->Now = [this] { return now; };
  }
  engine::testing::TempDir dir{"prismora-reminders"};
  engine::HeadlessHarness harness;
  GameNotificationsManager* manager = nullptr;
  Recorded recorded;
  std::chrono::system_clock::time_point now = ToSystemTime({2026, 5, 20, 15, 20, 0});
  // The offline flag is static and would otherwise carry over into later tests in the same
  // process.
  void TearDown() override { ServerManager::SetOffline(false); }
};

TEST_F(NotificationsManagerTest, BackgroundSchedulesThreeAtTheMostVisitedHourAndForegroundCancelsThem) {
  manager->Initialize();
  ASSERT_EQ(recorded.channels.size(), 1u);
  EXPECT_EQ(recorded.channels[0].Id, "prismora");
  EXPECT_EQ(recorded.channels[0].Style, NotificationStyle::Popup);
  EXPECT_EQ(recorded.defaultChannel, "prismora");
  EXPECT_EQ(recorded.cancelled, (std::vector<int>{1, 2, 3})) << "the foreground step of Initialize";
  EXPECT_EQ(ConfigManager::Instance().GetMostVisitedTime(), 15) << "Initialize counted this visit";

  harness.Pause();
  ASSERT_EQ(recorded.scheduled.size(), 3u);
  // One, three and six days after 20 May, at the visited hour 15; the minutes of 15:20 are
  // dropped.
  const LocalDateTime due[] = {{2026, 5, 21, 15, 0, 0}, {2026, 5, 23, 15, 0, 0}, {2026, 5, 26, 15, 0, 0}};
  for (int id = 1; id <= 3; ++id) {
    SCOPED_TRACE(id);
    const IGameNotification& n = recorded.scheduled.at(id);
    EXPECT_EQ(ToLocalTime(*n.DeliveryTime), due[id - 1]);
    EXPECT_FALSE(n.Title.empty());
    // Ids run from 1 but the text keys from 0, so id 1 uses SID_NOTIFICATION_0_T. Only the raw key
    // is ruled out, which leaves the wording of the table free to change.
    EXPECT_NE(n.Title, "SID_NOTIFICATION_" + std::to_string(id - 1) + "_T") << "translated";
    EXPECT_EQ(n.SmallIcon, "small");
    EXPECT_EQ(n.LargeIcon, "big");
  }
  EXPECT_FALSE(manager->InForeground);

  // Initialize already logged 1, 2, 3; without clearing, the list after Resume would hold six
  // entries.
  recorded.cancelled.clear();
  now += std::chrono::hours(2);
  harness.Resume();
  EXPECT_TRUE(manager->InForeground);
  EXPECT_EQ(recorded.cancelled, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(recorded.scheduled.empty());
  EXPECT_NE(harness.GetEngine().Service<engine::Preferences>().GetString("VisitedTime").find('1'), std::string::npos);
}

TEST_F(NotificationsManagerTest, TheFirstReminderSpeaksOfAStreakThatIsStillGoingOnItsDay) {
  engine::Preferences& store = harness.GetEngine().Service<engine::Preferences>();
  DailyPuzzleManager::Instance();
  manager->Initialize();
  struct Case {
    const char* what;
    const char* last;  // the last counted solve; today is 2026-05-20
    // Null means that the plain text from the locale table is expected.
    const char* firstBody;
  };
  const Case cases[] = {
      {"solved today: still going tomorrow", "2026-05-20", "Your 4-day streak is waiting: today's puzzle is ready"},
      {"solved yesterday only: broken by tomorrow", "2026-05-19", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written straight to the store after Initialize, so Pause has to read the record afresh. Both
    // cases store the same two 4s and differ only in the date: the first reminder falls on 21 May,
    // one day after a solve on the 20th but two after one on the 19th.
    store.SetString(kDailyStreakKey, DailyStreakJson({ParseDailyDate(c.last), 4, 4}));
    harness.Pause();
    ASSERT_EQ(recorded.scheduled.size(), 3u);
    if (c.firstBody) {
      EXPECT_EQ(recorded.scheduled.at(1).Body, c.firstBody);
      EXPECT_EQ(recorded.scheduled.at(1).Title, "Today's puzzle is ready");
    } else {
      EXPECT_EQ(recorded.scheduled.at(1).Body, LocaleManager::Instance().Get("SID_NOTIFICATION_0_D"));
    }
    // The second reminder, due on the 23rd, keeps its plain text in both cases.
    EXPECT_EQ(recorded.scheduled.at(2).Body, LocaleManager::Instance().Get("SID_NOTIFICATION_1_D"));
    // Cancels this case's reminders, so the next Pause starts from an empty map.
    harness.Resume();
  }
}

TEST_F(NotificationsManagerTest, MisuseIsReported) {
  engine::LogCapture log;
  EXPECT_EQ(manager->CreateNotification(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, GameNotificationsManager::kNotInitializedMessage));
  harness.Pause();
  EXPECT_TRUE(recorded.scheduled.empty()) << "nothing happens before Initialize";
  manager->Initialize();
  manager->Initialize();
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, GameNotificationsManager::kAlreadyInitializedMessage));
  // Still one channel, so the second Initialize stopped before registering anything.
  EXPECT_EQ(recorded.channels.size(), 1u);
}

}  // namespace
}  // namespace game
