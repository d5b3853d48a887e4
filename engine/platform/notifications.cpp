/*
 * Keeps a list of notifications sorted by fire time, mirrors it in a JSON file and hands the ones
 * that fall due to a backend. Schedule and the cancels change pending_ first, then Save writes the
 * whole list, and the backend hears of it last. Load fills the list through ReadFile and Parse,
 * and ShowDue takes entries off its front, which works only while Parse and Schedule keep the
 * soonest first. With an engine, a system at the end of the frame calls ShowDue; without one the
 * owner has to.
 */
#include "engine/platform/notifications.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/engine.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/desktop_process.h"

namespace engine {

namespace {

using SystemClock = std::chrono::system_clock;

// Cuts the fraction off: 1.9 seconds after the epoch is stored as 1, so a reloaded notification
// can fire up to a second earlier than it was scheduled.
int64_t ToSeconds(SystemClock::time_point time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

class DesktopNotificationsBackend : public Notifications::Backend {
 public:
  // Through notify-send (libnotify), else gdbus (GLib) calling the notification service's Notify.
  static bool Send(const ScheduledNotification& notification) {
    if (desktop::HasProgram("notify-send")) {
      // "--" ends the options: a title or text that starts with '-' is shown as it is.
      return desktop::StartDetached(
          {"notify-send", "--app-name=Prismora", "--", notification.title, notification.text});
    }
    // gdbus reads each argument as GVariant text, hence the inner quotes and the literals. They
    // follow Notify's order: application, id to replace (0: none), icon, title, text, actions,
    // hints, expiry (-1: the service decides).
    return desktop::StartDetached({"gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications",
                                   "--object-path", "/org/freedesktop/Notifications", "--method",
                                   "org.freedesktop.Notifications.Notify", "\"Prismora\"", "0", "\"\"",
                                   desktop::GVariantStringLiteral(notification.title),
                                   desktop::GVariantStringLiteral(notification.text), "[]", "{}", "-1"});
  }

  void Show(const ScheduledNotification& notification) override {
    // An unset or empty address counts as no bus, and neither program is started then.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus && *bus && Send(notification)) {
      Log::Info("Notification " + std::to_string(notification.id) + " shown: " + notification.title);
      return;
    }
    Log::Info("Notification " + std::to_string(notification.id) +
              " is due (no desktop notification service): " + notification.title + ": " + notification.text);
  }
};

}  // namespace

std::unique_ptr<Notifications::Backend> MakeDesktopNotificationsBackend() {
  return std::make_unique<DesktopNotificationsBackend>();
}

Notifications::Notifications(Engine& engine)
    : Notifications(engine.Service<DataFolders>().PersistentDataPath() / kFileName) {
  engine_ = &engine;
  system_ = engine.AddSystem(FrameStage::FrameEnd, [this](Engine&) {
    double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (now < nextCheck_) return;
    // Counted from this check, so after a long stall a single ShowDue catches up. nextCheck_
    // starts at 0, which lets the first frame check at once.
    nextCheck_ = now + 1.0;
    ShowDue();
  });
}

Notifications::Notifications(std::filesystem::path file)
    : file_(std::move(file)), backend_(MakeDesktopNotificationsBackend()) {
  Load();
}

Notifications::~Notifications() {
  // The system's callback holds `this`, so it has to go before the object does.
  if (engine_) engine_->RemoveSystem(system_);
}

std::optional<std::vector<ScheduledNotification>> Notifications::Parse(std::string_view text, size_t* skipped) {
  // Broken JSON gives a discarded value, which is no object, and so ends as nullopt like a text of
  // another shape.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object() || !json.contains("notifications") || !json["notifications"].is_array()) return std::nullopt;
  std::vector<ScheduledNotification> list;
  size_t left = 0;
  for (const nlohmann::json& item : json["notifications"]) {
    // Either iterator may be end(): the test below has to rule that out before it reads through
    // them. It also compares unsigned numbers as unsigned first, since 18446744073709551615 read
    // as int64_t would be -1, a valid id.
    const auto id = item.is_object() ? item.find("id") : item.end();
    const auto fire = item.is_object() ? item.find("fireTime") : item.end();
    // Both as signed 64-bit numbers in range: an unsigned number past INT64_MAX, or a time the clock
    // cannot hold in nanoseconds, is not a schedule entry.
    if (!item.is_object() || id == item.end() || fire == item.end() || !id->is_number_integer() ||
        !fire->is_number_integer() || (id->is_number_unsigned() && id->get<uint64_t>() > INT32_MAX) ||
        (fire->is_number_unsigned() && fire->get<uint64_t>() > static_cast<uint64_t>(kMaxFireTimeSeconds)) ||
        id->get<int64_t>() < INT32_MIN || id->get<int64_t>() > INT32_MAX || fire->get<int64_t>() < 0 ||
        fire->get<int64_t>() > kMaxFireTimeSeconds || list.size() >= kMaxNotifications) {
      // Good entries past the limit count too: of 70, the first 64 in file order are kept and 6
      // are left out.
      ++left;
      continue;
    }
    ScheduledNotification notification;
    notification.id = static_cast<int>(id->get<int64_t>());
    // A title or text that is missing or no string becomes empty; the entry itself stays.
    auto stringField = [&](const char* name) {
      auto it = item.find(name);
      return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    notification.title = stringField("title");
    notification.text = stringField("text");
    notification.fireTime = SystemClock::time_point(std::chrono::seconds(fire->get<int64_t>()));
    list.push_back(std::move(notification));
  }
  // ShowDue relies on this order. Entries with the same time keep their order in the file.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
  if (skipped) *skipped = left;
  return list;
}

std::string Notifications::Format(const std::vector<ScheduledNotification>& list) {
  nlohmann::json items = nlohmann::json::array();
  for (const ScheduledNotification& n : list) {
    items.push_back({{"id", n.id}, {"title", n.title}, {"text", n.text}, {"fireTime", ToSeconds(n.fireTime)}});
  }
  nlohmann::json json = {{"notifications", items}};
  // Invalid UTF-8 in a text is replaced rather than failing the whole schedule.
  return json.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<ScheduledNotification> Notifications::ReadFile(const std::filesystem::path& file) {
  std::error_code ec;
  // symlink_status does not follow a link, so a dangling one counts as present and goes on to the
  // read instead of passing for an absent file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return {};
  Result<std::vector<uint8_t>> read = ReadWholeFile(file, kMaxFileBytes);
  if (!read.Ok()) {
    Log::Warning("Cannot read the scheduled notifications: " + read.Error());
    return {};
  }
  size_t skipped = 0;
  std::optional<std::vector<ScheduledNotification>> list = Parse(BytesAsText(*read), &skipped);
  if (!list) {
    Log::Warning("The scheduled notifications in " + file.string() + " are not readable; starting without them");
    return {};
  }
  if (skipped > 0) {
    Log::Warning("Skipped " + std::to_string(skipped) + " unreadable entries of the scheduled notifications in " +
                 file.string());
  }
  return std::move(*list);
}

void Notifications::Load() {
  pending_ = ReadFile(file_);
  SystemClock::time_point now = SystemClock::now();
  size_t before = pending_.size();
  std::erase_if(pending_, [&](const ScheduledNotification& n) { return n.fireTime <= now; });
  // Saves only after a drop: an unreadable file gives an empty list and is left alone here, until
  // the next Schedule writes over it.
  if (pending_.size() != before) {
    Log::Info("Dropped " + std::to_string(before - pending_.size()) +
              " notifications that fell due while the game was not running");
    Save();
  }
}

void Notifications::Save() {
  // A failure is only logged; pending_ stays as it is, and the next change writes the whole list
  // again.
  const Status written = WriteFileAtomically(file_, Format(pending_));
  if (!written) Log::Error("Cannot save the scheduled notifications: " + written.Error());
}

void Notifications::Schedule(ScheduledNotification notification) {
  std::erase_if(pending_, [&](const ScheduledNotification& n) { return n.id == notification.id; });
  // upper_bound places the entry after those with the same time, so equal times are shown in the
  // order they were scheduled.
  auto at = std::upper_bound(pending_.begin(), pending_.end(), notification,
                             [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
  at = pending_.insert(at, std::move(notification));
  Save();
  // For a replaced id the backend gets this call alone, without a Cancelled for the old entry.
  // `at` is still valid because Save does not touch pending_.
  if (backend_) backend_->Scheduled(*at);
}

void Notifications::Cancel(int id) {
  if (std::erase_if(pending_, [&](const ScheduledNotification& n) { return n.id == id; }) == 0) return;
  Save();
  if (backend_) backend_->Cancelled(id);
}

void Notifications::CancelAll() {
  std::vector<ScheduledNotification> cancelled = std::move(pending_);
  pending_.clear();
  Save();
  if (backend_) {
    for (const ScheduledNotification& n : cancelled) backend_->Cancelled(n.id);
  }
}

std::vector<ScheduledNotification> Notifications::Pending() const { return pending_; }

int Notifications::ShowDue(SystemClock::time_point now) {
  std::vector<ScheduledNotification> due;
  // The list is sorted, so the first entry still in the future ends the search. An entry due
  // exactly at `now` is taken.
  while (!pending_.empty() && pending_.front().fireTime <= now) {
    due.push_back(std::move(pending_.front()));
    pending_.erase(pending_.begin());
  }
  if (due.empty()) return 0;
  // Saved before showing, and shown from a list of its own, so a backend that schedules something
  // from Show does not disturb the loop.
  Save();
  for (const ScheduledNotification& n : due) {
    if (backend_) backend_->Show(n);
  }
  return static_cast<int>(due.size());
}

// Null is allowed, since each use tests for it. Entries already pending are not announced to the
// new backend.
void Notifications::SetBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }

}  // namespace engine
