// Scheduled local notifications: the schedule file, replacing by id, showing when due, the frame check.
#include "engine/platform/notifications.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/io/file_io.h"
#include "engine/log/log_capture.h"
#include "engine/platform/data_folders.h"
#include "engine/testing/temp_dir.h"

namespace {

using engine::Notifications;
using engine::ScheduledNotification;
using engine::testing::TempDir;
using std::chrono::hours;
using SystemClock = std::chrono::system_clock;

// Drives the notification schedule with files in temporary folders and with fire times relative to
// the present, so that no test has to wait. This backend stands in for the real display: it copies
// what it is told to show into a list the test owns, which stays readable after the backend has
// been moved into `Notifications`. The tests then compare three views of one schedule: the pending
// list in memory, the file as `ReadFile` parses it, and the recorded list. The last test reaches
// the same path through an engine step instead of calling `ShowDue` itself.
class RecordingBackend : public Notifications::Backend {
 public:
  explicit RecordingBackend(std::vector<ScheduledNotification>& shown) : shown_(shown) {}
  void Show(const ScheduledNotification& notification) override { shown_.push_back(notification); }

 private:
  std::vector<ScheduledNotification>& shown_;
};

// Whole seconds, as the schedule file keeps them.
SystemClock::time_point InHours(int count) {
  // The cast drops the fraction of a second, so a time that went through the file can compare
  // equal to the one scheduled. A negative count gives a time in the past.
  return std::chrono::time_point_cast<std::chrono::seconds>(SystemClock::now() + hours(count));
}

TEST(Notifications, TheScheduleOutlivesTheRunAndAnIdIsReplaced) {
  TempDir dir;
  std::filesystem::path file = dir.Path() / Notifications::kFileName;
  {
    Notifications notifications(file);
    notifications.Schedule({.id = 1, .title = "One", .text = "day", .fireTime = InHours(24)});
    notifications.Schedule({.id = 3, .title = "Six", .text = "days", .fireTime = InHours(144)});
    // Added in the order 1, 3, 2, while the pending list is expected as 1, 2, 3, so insertion
    // order would fail.
    notifications.Schedule({.id = 2, .title = "Three", .text = "days", .fireTime = InHours(72)});
    // The quotes and the line break have to be escaped in the JSON file and come back unchanged.
    notifications.Schedule({.id = 1, .title = "One again", .text = "\"quoted\"\nline", .fireTime = InHours(25)});
  }
  Notifications reopened(file);
  std::vector<ScheduledNotification> pending = reopened.Pending();
  ASSERT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending[0], (ScheduledNotification{1, "One again", "\"quoted\"\nline", InHours(25)}));
  EXPECT_EQ(pending[1].id, 2);
  EXPECT_EQ(pending[2].id, 3);
  reopened.Cancel(2);
  reopened.Cancel(42);  // not scheduled: nothing happens
  // Read from disk while `reopened` is still alive: a cancel reaches the file at once, not at
  // destruction.
  EXPECT_EQ(Notifications::ReadFile(file).size(), 2u);
  reopened.CancelAll();
  EXPECT_TRUE(Notifications::ReadFile(file).empty());
}

TEST(Notifications, DueOnesAreShownOnceAndLeaveTheSchedule) {
  TempDir dir;
  Notifications notifications(dir.Path() / Notifications::kFileName);
  std::vector<ScheduledNotification> shown;
  notifications.SetBackend(std::make_unique<RecordingBackend>(shown));
  notifications.Schedule({.id = 1, .title = "Soon", .text = "", .fireTime = InHours(1)});
  notifications.Schedule({.id = 2, .title = "Later", .text = "", .fireTime = InHours(3)});
  EXPECT_EQ(notifications.ShowDue(), 0);
  // The time passed in stands for the present: at two hours the 1 h entry is due and the 3 h one
  // is not. The same call again returns 0 because the shown entry has left the schedule.
  EXPECT_EQ(notifications.ShowDue(InHours(2)), 1);
  EXPECT_EQ(notifications.ShowDue(InHours(2)), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Soon");
  EXPECT_EQ(Notifications::ReadFile(notifications.File()).size(), 1u);
}

TEST(Notifications, MissedAndUnreadableSchedulesAreDroppedOnLoad) {
  TempDir dir;
  std::filesystem::path file = dir.Path() / Notifications::kFileName;
  // Taken once: the file must be searched for the second it was written with, even when the clock has
  // ticked over since.
  const SystemClock::time_point pastFireTime = InHours(1);
  {
    Notifications notifications(file);
    notifications.Schedule({.id = 1, .title = "Past", .text = "", .fireTime = pastFireTime});
    notifications.Schedule({.id = 2, .title = "Future", .text = "", .fireTime = InHours(100)});
  }
  // The first one falls due while the game is not running: pretend an hour went by.
  std::string text(engine::BytesAsText(*engine::ReadWholeFile(file)));
  int64_t past = std::chrono::duration_cast<std::chrono::seconds>(pastFireTime.time_since_epoch()).count();
  int64_t earlier = std::chrono::duration_cast<std::chrono::seconds>(InHours(-1).time_since_epoch()).count();
  // Relies on the file holding the fire time as plain decimal seconds. If the number were not
  // found, `find` would give `npos` and `replace` would throw, so the test cannot pass with an
  // unedited file.
  text.replace(text.find(std::to_string(past)), std::to_string(past).size(), std::to_string(earlier));
  ASSERT_TRUE(engine::WriteFileAtomically(file, text).Ok());
  {
    engine::LogCapture log;
    Notifications notifications(file);
    ASSERT_EQ(notifications.Pending().size(), 1u);
    EXPECT_EQ(notifications.Pending()[0].title, "Future");
  }
  // In turn: no JSON at all, an array at the root, an entry whose id is a string, and a list that
  // is a number. Each loads as an empty schedule.
  for (const char* junk : {"not json", "[1,2]", R"({"notifications":[{"id":"x"}]})", R"({"notifications":7})"}) {
    ASSERT_TRUE(engine::WriteFileAtomically(file, std::string_view(junk)).Ok());
    engine::LogCapture log;
    EXPECT_TRUE(Notifications(file).Pending().empty()) << junk;
  }
  // A text of the wrong kind reads as empty rather than stopping the game.
  ASSERT_TRUE(
      engine::WriteFileAtomically(
          file,
          R"({"notifications":[{"id":1,"title":5,"text":null,"fireTime":)" +
              std::to_string(std::chrono::duration_cast<std::chrono::seconds>(InHours(9).time_since_epoch()).count()) +
              "}]}")
          .Ok());
  Notifications odd(file);
  ASSERT_EQ(odd.Pending().size(), 1u);
  EXPECT_EQ(odd.Pending()[0].title, "");
}

// Fire times the clock cannot hold (±2^63 seconds overflowed the conversion to nanoseconds), ids past
// int, and a file over its bound: skipped or refused, with one line in the log for each.
TEST(Notifications, OutOfRangeEntriesAndOversizedFilesAreLeftOut) {
  TempDir dir;
  const std::filesystem::path file = dir.Path() / Notifications::kFileName;
  const std::string future =
      std::to_string(std::chrono::duration_cast<std::chrono::seconds>(InHours(9).time_since_epoch()).count());
  std::string entries = R"({"id":1,"title":"kept","fireTime":)" + future + "}";
  // 9000000001 s is about 9.0e18 ns, still below 2^63 (about 9.22e18), so the accepted range ends
  // before the clock's own. The id 4294967297 is 2^32 + 1, which would become 1 if cut to 32 bits
  // and clash with the kept entry.
  for (const char* bad : {R"({"id":2,"fireTime":9223372036854775807})", R"({"id":2,"fireTime":-9223372036854775808})",
                          R"({"id":2,"fireTime":18446744073709551615})", R"({"id":2,"fireTime":9000000001})",
                          R"({"id":4294967297,"fireTime":100})", R"({"id":-1,"fireTime":1.5})"}) {
    entries += std::string(",") + bad;
  }
  ASSERT_TRUE(engine::WriteFileAtomically(file, R"({"notifications":[)" + entries + "]}").Ok());
  {
    engine::LogCapture log;
    const std::vector<engine::ScheduledNotification> list = Notifications::ReadFile(file);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, "kept");
    // Six bad entries share a single log line that carries their count.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("Skipped 6 unreadable entries"), std::string::npos) << log.Entries()[0].text;
  }
  ASSERT_TRUE(engine::WriteFileAtomically(file, std::string(Notifications::kMaxFileBytes + 1, ' ')).Ok());
  engine::LogCapture log;
  EXPECT_TRUE(Notifications::ReadFile(file).empty());
  EXPECT_EQ(log.Entries().size(), 1u);
}

TEST(Notifications, TheEngineServiceShowsWhatFallsDueWhileTheGameRuns) {
  TempDir dir;
  engine::Engine engine;
  // The root is set before the service is first asked for, and the path check below confirms that
  // the schedule lands in the temporary folder.
  engine.Service<engine::DataFolders>().SetRoot(dir.Path());
  Notifications& notifications = engine.Service<Notifications>();
  EXPECT_EQ(notifications.File(), dir.Path() / "data" / Notifications::kFileName);
  std::vector<ScheduledNotification> shown;
  notifications.SetBackend(std::make_unique<RecordingBackend>(shown));
  notifications.Schedule({.id = 1, .title = "Now", .text = "", .fireTime = SystemClock::now()});
  // The fire time was the present moment when scheduled, so it has been reached by now and a
  // single step is enough to show it.
  engine.Step(1.0 / 60.0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(notifications.Pending().empty());
}

}  // namespace
