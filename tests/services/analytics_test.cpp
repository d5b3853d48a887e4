// The analytics events as the game sends them, read back from the JSON-lines log: every event and its
// parameters in order, the level and difficulty conversions, the log's rotation at 1 MB, and posting to
// a collector on loopback, one that takes the events and one that is down.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/interface_registry.h"
#include "engine/log/log_capture.h"
#include "engine/platform/analytics_sdk.h"
#include "engine/platform/attribution_sdk.h"
#include "engine/platform/data_folders.h"
#include "engine/testing/headless_harness.h"
#include "services/analytics_manager.h"
#include "services/attribution_comp.h"
#include "services/metrics_comp.h"
#include "services_support.h"

using engine::AnalyticsSdk;
using game::AnalyticsManager;
using services_test::ReadEvents;

namespace {

// Makes the full analytics manager before each test. The tests that need it incomplete use TEST
// with a harness of their own.
class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override { services_test::CreateAnalyticsManager(harness.GetEngine()); }
  AnalyticsManager& Manager() { return AnalyticsManager::Instance(); }
  AnalyticsSdk& Sdk() { return harness.GetEngine().Service<AnalyticsSdk>(); }
  std::filesystem::path DataFolder() { return harness.GetEngine().Service<engine::DataFolders>().PersistentDataPath(); }
  engine::HeadlessHarness harness;
};

TEST_F(AnalyticsTest, EveryEventCarriesItsParametersInOrder) {
  // One row of the table: the call to make, and the name and exact parameter text it has to leave
  // in the log.
  struct Case {
    std::function<void(AnalyticsManager&)> send;
    std::string name;
    std::string parameters;
  };
  // Level indexes from 0 are sent as numbers from 1, so 3 becomes 4, while -1 stays -1. Difficulty
  // 0 is easy, 1 is medium, and both 2 and 7 are sent as hard. An empty type becomes FREE, and the
  // connection flag is written as 1 or 0.
  const std::vector<Case> cases = {
      {[](AnalyticsManager& m) { m.LevelStart(0, 1); }, "level_start", R"({"level":1,"level_diff":"medium"})"},
      {[](AnalyticsManager& m) { m.LevelStart(-1, 2); }, "level_start", R"({"level":-1,"level_diff":"hard"})"},
      {[](AnalyticsManager& m) { m.LevelStart(3, 7); }, "level_start", R"({"level":4,"level_diff":"hard"})"},
      {[](AnalyticsManager& m) { m.LevelFinish(4, "closed", 12, "", 0); }, "level_finish",
       R"({"level":5,"result":"closed","time":12,"level_diff":"easy","type":"FREE"})"},
      {[](AnalyticsManager& m) { m.LevelFinish(-1, "finished", 40, "COLLECTION", 2); }, "level_finish",
       R"({"level":-1,"result":"finished","time":40,"level_diff":"hard","type":"COLLECTION"})"},
      {[](AnalyticsManager& m) { m.RateUs(0); }, "rate_us", R"({"rate_result":0})"},
      {[](AnalyticsManager& m) { m.RateUs(3); }, "rate_us", R"({"rate_result":3})"},
      {[](AnalyticsManager& m) { m.AdAvailable("rewarded", "available", "hint", true); }, "video_ads_available",
       R"({"ad_type":"rewarded","placement":"hint","result":"available","connection":1})"},
      {[](AnalyticsManager& m) { m.AdStarted("rewarded", "nested_pack", false); }, "video_ads_started",
       R"({"ad_type":"rewarded","placement":"nested_pack","connection":0})"},
      {[](AnalyticsManager& m) { m.VideoAdWatched("rewarded", "canceled", "on_pause", true); }, "video_ads_watch",
       R"({"ad_type":"rewarded","placement":"on_pause","result":"canceled","connection":1})"},
      {[](AnalyticsManager& m) { m.AdLoadComplete("timeout"); }, "video_ads_loading", R"({"result":"timeout"})"},
  };
  // All the calls are made before the log is read, so matching by index also checks that events
  // are written in the order they were sent.
  for (const Case& c : cases) c.send(Manager());
  const auto events = ReadEvents(harness);
  // Fatal on purpose: with fewer events than cases the loop below would read past the end.
  ASSERT_EQ(events.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(events[i].name, cases[i].name) << i;
    EXPECT_EQ(events[i].parameters.dump(), cases[i].parameters) << i;
    // Each line: name, parameters, time, session, in that order; one session for the run.
    std::vector<std::string> keys;
    for (const auto& item : events[i].line.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "parameters", "time", "session"}));
    EXPECT_EQ(events[i].line["session"], Sdk().SessionId());
    // The time itself depends on the clock, so only its length is compared, with a sample that has
    // milliseconds and a final Z.
    EXPECT_EQ(events[i].line["time"].get<std::string>().size(), std::string("2026-12-25T18:03:01.250Z").size());
  }
}

TEST_F(AnalyticsTest, ThePuzzleFindsTheManagerForItsLevelReport) {
  game::ILevelAnalytics* analytics = game::Find<game::ILevelAnalytics>();
  // The lookup by interface has to give the same object as Instance(), otherwise the puzzle's
  // reports would go to another manager.
  ASSERT_EQ(analytics, &Manager());
  analytics->LevelFinish(0, "finished", 7, "ADS", 1);
  ASSERT_EQ(ReadEvents(harness).size(), 1u);
  EXPECT_EQ(ReadEvents(harness)[0].parameters.dump(),
            R"({"level":1,"result":"finished","time":7,"level_diff":"medium","type":"ADS"})");
}

TEST_F(AnalyticsTest, TheAttributionSdkRecordsItsStartOnTheFirstFrame) {
  const engine::LogCapture log;
  // Creating the analytics manager is not enough to start attribution. It has to wait for the
  // first frame.
  EXPECT_FALSE(harness.GetEngine().Service<engine::AttributionSdk>().IsStarted());
  harness.StepFrame();
  EXPECT_TRUE(harness.GetEngine().Service<engine::AttributionSdk>().IsStarted());
  EXPECT_TRUE(log.Contains(engine::LogLevel::INFO, "Attribution started for kor.vela.prismora"));
  std::ifstream in(DataFolder() / engine::AttributionSdk::kFileName);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  const auto json = nlohmann::json::parse(line);
  EXPECT_EQ(json["app_id"], "kor.vela.prismora");
  EXPECT_EQ(json["callback_object"], "AnalyticsManager");
  EXPECT_EQ(line.find("TestAttributionKey"), std::string::npos) << "the developer key is not written";
}

TEST(AnalyticsWithoutMetrics, AManagerMadeOnFirstUseLogsAnErrorAndSkipsEvents) {
  engine::HeadlessHarness harness;
  const engine::LogCapture log;
  // Nothing has created the manager in this test, so this first call makes it, without the metrics
  // component that sends events.
  AnalyticsManager::Instance().LevelStart(0, 0);
  AnalyticsManager::Instance().RateUs(5);
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, AnalyticsManager::kNotInitializedError));
  EXPECT_TRUE(ReadEvents(harness).empty());
  // The attribution part is there even on a manager made this way. Only the sending of events is
  // missing.
  EXPECT_NE(AnalyticsManager::Instance().Attribution, nullptr);
}

TEST(AnalyticsWithoutSdk, AnEventWithoutTheSdkInstanceIsLoggedAndDropped) {
  engine::HeadlessHarness harness;
  auto& metrics = harness.GetEngine().CreateObject("Metrics").AddComponent<game::MetricsComp>();
  const engine::LogCapture log;
  // The component is used alone, without the manager. The error text ends with the name of the
  // event, so the log tells which one was dropped.
  metrics.RateUs(2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, std::string(game::MetricsComp::kNoSdkError) + "rate_us"));
  EXPECT_TRUE(ReadEvents(harness).empty());
}

TEST_F(AnalyticsTest, TheLogIsRotatedAtOneMegabyte) {
  // Long placements make each line about a kilobyte, so the loop needs roughly a thousand events
  // to fill the file instead of several thousand.
  const std::string placement(900, 'p');
  const std::filesystem::path file = DataFolder() / AnalyticsSdk::kFileName;
  const std::filesystem::path rotated = DataFolder() / AnalyticsSdk::kRotatedFileName;
  int sent = 0;
  const auto size = [&] {
    std::error_code error;
    // On failure file_size returns the largest uintmax_t, which would end the loop below before
    // the first event. A file that does not exist yet therefore has to count as 0.
    const uintmax_t bytes = std::filesystem::file_size(file, error);
    return error ? 0 : bytes;
  };
  while (size() < AnalyticsSdk::kRotateBytes) {
    Manager().AdStarted("rewarded", placement, true);
    ++sent;
  }
  // The event that carries the file over the limit does not rotate it. The size is acted on at the
  // next write, which moves the full file away and then begins a new one.
  EXPECT_FALSE(std::filesystem::exists(rotated));
  Manager().RateUs(4);
  ASSERT_TRUE(std::filesystem::exists(rotated));
  EXPECT_GE(std::filesystem::file_size(rotated), AnalyticsSdk::kRotateBytes);
  const auto events = ReadEvents(harness);
  ASSERT_EQ(events.size(), 1u) << "the new file begins with the event after the rotation";
  EXPECT_EQ(events[0].name, "rate_us");
  std::ifstream in(rotated);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  // One line per event sent: the full file was moved whole, and the event that caused the rotation
  // is not in it.
  EXPECT_EQ(lines, sent) << "nothing is lost in the rotation";
}

// ---- the collector ----

// A collector on loopback that takes POSTed batches (or answers 503 while `down`).
class Collector {
 public:
  Collector() {
    server_.Post("/events", [this](const httplib::Request& request, httplib::Response& response) {
      // The handler runs on a thread of the server while the test reads the same fields, so each
      // access to them takes this lock.
      std::lock_guard lock(mutex_);
      // Counted before the down check, so refused posts count as well and a test can tell how
      // often the SDK tried.
      ++posts_;
      if (down_) {
        response.status = 503;
        return;
      }
      bodies_.push_back(request.body);
      response.set_content("ok", "text/plain");
    });
    // The port is bound before the thread starts, so it is already known here and needs no lock.
    // The system picks a free one, which lets tests run side by side.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Listening blocks, so it gets its own thread. The loop after it holds the constructor until
    // the server runs, so the first post finds it ready.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Collector() {
    // Stopping makes the listening call return, and only then can the join finish. A thread still
    // joinable when destroyed would end the program.
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }
  void SetDown(bool down) {
    std::lock_guard lock(mutex_);
    down_ = down;
  }
  std::vector<std::string> Bodies() {
    // Returns a copy made under the lock, so the test can go through the bodies while the server
    // thread goes on adding.
    std::lock_guard lock(mutex_);
    return bodies_;
  }
  int Posts() {
    std::lock_guard lock(mutex_);
    return posts_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Guards the bodies, the count of posts and the down flag, which the test and the server thread
  // share.
  std::mutex mutex_;
  std::vector<std::string> bodies_;
  int posts_ = 0;
  bool down_ = false;
};

// Steps frames (with a little wall time for the loopback transfer) until `done` or 10 s of wall time.
bool StepUntilWall(engine::HeadlessHarness& harness, const std::function<bool()>& done) {
  // The limit uses wall time because the harness clock moves only when frames are stepped and says
  // nothing about how long a real transfer takes.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    // Each pass moves the game by one frame but takes only about 2 ms of real time. A retry wait
    // of 8 s, or 480 frames at 60 a second, thus passes in about a second.
    harness.StepFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST_F(AnalyticsTest, NothingIsPostedWithoutACollector) {
  Collector collector;
  Manager().LevelStart(0, 0);  // sends the buffer: nowhere to send it
  harness.StepFrames(30);
  EXPECT_EQ(collector.Posts(), 0);
  // Without an address the events are not even stored for later, so the outbox cannot grow on a
  // game that has no collector.
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / AnalyticsSdk::kOutboxFileName));
}

TEST_F(AnalyticsTest, EventsArePostedToTheCollectorInBatches) {
  Collector collector;
  ASSERT_TRUE(Sdk().SetCollectorUrl(collector.Url()));
  // A rating does not trigger a send, so the 60 events pile up until the level start below.
  for (int i = 0; i < 60; ++i) Manager().RateUs(i % 6);  // no send of its own
  EXPECT_EQ(Sdk().PendingCount(), 60u);
  Manager().LevelStart(2, 1);  // sends the buffer
  // Both conditions are needed to know that the SDK is at rest, with nothing left over and no
  // transfer under way.
  ASSERT_TRUE(StepUntilWall(harness, [&] { return Sdk().PendingCount() == 0 && !Sdk().IsPosting(); }));
  const auto bodies = collector.Bodies();
  // The 60 ratings and the level start make 61 events, so the first body has 50 and the second 11.
  ASSERT_EQ(bodies.size(), 2u) << "61 events in batches of 50";
  std::vector<std::string> names;
  for (const std::string& body : bodies) {
    for (const auto& event : nlohmann::json::parse(body)) names.push_back(event["name"]);
  }
  ASSERT_EQ(names.size(), 61u);
  EXPECT_EQ(names.back(), "level_start");
  // The level start was sent last and so closes the second batch. Its index 2 is reported as level
  // 3.
  EXPECT_EQ(nlohmann::json::parse(bodies[1]).back()["parameters"]["level"], 3);
  EXPECT_EQ(ReadEvents(harness).size(), 61u) << "the log keeps its copy";
}

TEST_F(AnalyticsTest, ACollectorThatIsDownKeepsTheEventsAndIsTriedABoundedNumberOfTimes) {
  Collector collector;
  collector.SetDown(true);
  ASSERT_TRUE(Sdk().SetCollectorUrl(collector.Url()));
  Manager().LevelStart(0, 0);
  Manager().LevelFinish(0, "finished", 9, "FREE", 0);
  // Sending never holds the frame: the post runs while the game goes on.
  EXPECT_TRUE(Sdk().IsPosting());
  const double started = harness.GetEngine().GetClock().Time();
  ASSERT_TRUE(StepUntilWall(harness, [&] { return !Sdk().IsPosting(); }));
  // The three waits add up to 14 s on the game clock. The time of the transfers comes on top,
  // hence greater and not equal.
  EXPECT_GT(harness.GetEngine().GetClock().Time() - started, 2.0 + 4.0 + 8.0) << "retries wait 2, 4 and 8 s";
  EXPECT_EQ(collector.Posts(), AnalyticsSdk::kMaxAttempts);
  EXPECT_EQ(Sdk().PendingCount(), 2u) << "the events stay in the outbox";
  // A minute is far longer than the longest wait of 8 s, so a further retry would have shown in
  // the count.
  harness.StepSeconds(60);
  EXPECT_EQ(collector.Posts(), AnalyticsSdk::kMaxAttempts) << "no more tries until the next send";
  // Back up: the next send delivers what was kept.
  collector.SetDown(false);
  // Starting an ad triggers a send, unlike a rating, so no other call is needed to get the outbox
  // moving again.
  Manager().AdStarted("rewarded", "hint", true);
  ASSERT_TRUE(StepUntilWall(harness, [&] { return Sdk().PendingCount() == 0 && !Sdk().IsPosting(); }));
  ASSERT_EQ(collector.Bodies().size(), 1u);
  // The two events that were kept and the new one travel together in a single batch.
  EXPECT_EQ(nlohmann::json::parse(collector.Bodies()[0]).size(), 3u);
}

TEST_F(AnalyticsTest, AnUnreachableCollectorDoesNotDelayTheGame) {
  // A port nobody listens on: the connection is refused; the events stay and the frames go on.
  const int port = services_test::FreeLoopbackPort();
  ASSERT_TRUE(Sdk().SetCollectorUrl("http://127.0.0.1:" + std::to_string(port) + "/events"));
  Manager().LevelStart(0, 0);
  const int64_t frames = harness.GetEngine().GetClock().FrameCount();
  ASSERT_TRUE(StepUntilWall(harness, [&] { return !Sdk().IsPosting(); }))
      << Sdk().PostAttempts() << " attempts, " << harness.GetEngine().GetClock().FrameCount() - frames << " frames";
  // The waits of 2, 4 and 8 s make 14 s, or 840 frames at 60 a second. More frames than that means
  // the game ran on through all of them.
  EXPECT_GT(harness.GetEngine().GetClock().FrameCount() - frames, 14 * 60);
  // There is no collector to count the posts here, so the SDK's own counter is used.
  EXPECT_EQ(Sdk().PostAttempts(), AnalyticsSdk::kMaxAttempts);
  EXPECT_EQ(Sdk().PendingCount(), 1u);
}

TEST(AnalyticsCollectorAddress, OnlyHttpAndHttpsAreTaken) {
  engine::HeadlessHarness harness;
  AnalyticsSdk& sdk = harness.GetEngine().Service<AnalyticsSdk>();
  // A refused address leaves the setting as it was, in this case empty, so posting stays off.
  EXPECT_FALSE(sdk.SetCollectorUrl("file:///etc/passwd"));
  EXPECT_EQ(sdk.CollectorUrl(), "");
  EXPECT_TRUE(sdk.SetCollectorUrl("https://collector.example/events"));
}

// The outbox keeps only lines the collector can take: JSON objects without a NUL byte (the JSON reader
// ends its input at a NUL, so such a line would cut every batch it joins); the batch is a JSON array.
TEST(AnalyticsOutbox, DamagedLinesAreLeftOutOfTheBatch) {
  // Of the six lines only a and c qualify. The others are not JSON, a valid array that is no
  // object, an empty line, and b, which has a NUL. That literal gets its length, 12 characters
  // plus the NUL and the x, because a string built from it without one would stop at the NUL and
  // look intact.
  const std::string text = std::string(R"({"name":"a"})") + "\n" + "not json\n[1]\n\n" +
                           std::string("{\"name\":\"b\"}\0x", 14) + "\n" + R"({"name":"c"})" + "\n";
  const std::vector<std::string> lines = AnalyticsSdk::OutboxLines(text);
  ASSERT_EQ(lines.size(), 2u);
  // The limit of 5 is more than the two lines there are, so the batch just holds both, in their
  // order in the outbox.
  EXPECT_EQ(AnalyticsSdk::BatchBody(lines, 5), R"([{"name":"a"},{"name":"c"}])");
}

}  // namespace
