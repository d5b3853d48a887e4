// Notifications: local notifications scheduled on the device (the return reminders).
//
// A notification has an id, a title, a text and a fire time; scheduling one with an id already
// scheduled replaces it. The schedule is kept in "notifications.json" in the persistent data folder
// (written atomically on every change), so it outlives the run as the phone's OS keeps its own;
// `prismora --list-notifications` prints it. While the game runs, a system checks once a second of
// real time for notifications that have fallen due: each is shown through the `Backend` and leaves
// the schedule. Ones that fell due while the game was not running are dropped when the schedule is
// loaded (nobody was there to show them on desktop). The desktop backend sends a desktop notification
// through the freedesktop notification service (`notify-send`, else `gdbus call ... Notify`) when the
// session has a message bus and logs the notification otherwise. A phone port installs a `Backend` that hands each
// `Schedule` to the OS. An engine service: `engine.Service<Notifications>()`.
//
// Reading the file back takes at most kMaxFileBytes (the game keeps three notifications; a larger file
// is refused whole, logged once) and at most kMaxNotifications entries; an entry whose fire time is
// outside [0, kMaxFireTimeSeconds] (seconds since 1970; the clock cannot hold times past 2262) or
// whose id or texts are not of their kinds is skipped, and the skipped entries are logged in one line.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

struct ScheduledNotification {
  int id = 0;
  std::string title;
  std::string text;
  std::chrono::system_clock::time_point fireTime{};

  bool operator==(const ScheduledNotification&) const = default;
};

class Notifications {
 public:
  static constexpr const char* kFileName = "notifications.json";
  static constexpr uint64_t kMaxFileBytes = 64 * 1024;
  static constexpr size_t kMaxNotifications = 64;
  static constexpr int64_t kMaxFireTimeSeconds = 9'000'000'000;  // 2255: the clock's nanoseconds reach 2262

  class Backend {
   public:
    virtual ~Backend() = default;
    // Shows a notification that fell due now.
    virtual void Show(const ScheduledNotification& notification) = 0;
    // The schedule changed (a phone port hands it to the OS here). Desktop: nothing.
    virtual void Scheduled(const ScheduledNotification& notification) { (void)notification; }
    virtual void Cancelled(int id) { (void)id; }
  };

  // The schedule in `DataFolders`' persistent folder, checked each frame of `engine`.
  explicit Notifications(Engine& engine);
  // The schedule in `file`; no frame check (call `ShowDue` by hand).
  explicit Notifications(std::filesystem::path file);
  ~Notifications();
  Notifications(const Notifications&) = delete;
  Notifications& operator=(const Notifications&) = delete;

  void Schedule(ScheduledNotification notification);
  void Cancel(int id);
  void CancelAll();
  // Pending notifications, soonest first.
  std::vector<ScheduledNotification> Pending() const;

  // Shows and removes every notification due at `now`; returns how many were shown.
  int ShowDue(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

  void SetBackend(std::unique_ptr<Backend> backend);
  const std::filesystem::path& File() const { return file_; }

  // Reads a schedule file (for `--list-notifications`); empty when absent or unreadable (logged).
  static std::vector<ScheduledNotification> ReadFile(const std::filesystem::path& file);
  // The schedule in a file's text, soonest first; `skipped` (when given) gets the number of entries
  // left out. Nullopt when the text is not a schedule at all.
  static std::optional<std::vector<ScheduledNotification>> Parse(std::string_view text, size_t* skipped = nullptr);
  // The file's text for `list` (what Save writes).
  static std::string Format(const std::vector<ScheduledNotification>& list);

 private:
  void Load();
  void Save();

  Engine* engine_ = nullptr;
  uint64_t system_ = 0;
  double nextCheck_ = 0;
  std::filesystem::path file_;
  std::vector<ScheduledNotification> pending_;
  std::unique_ptr<Backend> backend_;
};

// The desktop backend: notify-send (else gdbus) when the session has a message bus, the log otherwise.
std::unique_ptr<Notifications::Backend> MakeDesktopNotificationsBackend();

}  // namespace engine
