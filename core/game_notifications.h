// The return reminders' notification types and the adapter interface over the device's local
// notifications (game/game_notifications_manager.h uses them).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game {

// The three reminder ids.
enum class NotificationType : int { HOURS_1 = 1, HOURS_2 = 2, HOURS_3 = 3 };

enum class NotificationStyle : int { None = 0, NoSound = 2, Default = 3, Popup = 4 };
enum class PrivacyMode : int { Secret = -1, Private = 0, Public = 1 };

// A notification channel (a phone groups its notifications by channel).
struct GameNotificationChannel {
  std::string Id;
  std::string Name;
  std::string Description;
  bool ShowsBadge = false;
  bool ShowLights = false;
  bool Vibrates = false;
  bool HighPriority = false;
  NotificationStyle Style = NotificationStyle::Default;
  PrivacyMode Privacy = PrivacyMode::Private;
};

// A notification under construction.
class IGameNotification {
 public:
  virtual ~IGameNotification() = default;
  std::optional<int> Id;
  std::string Title;
  std::string Body;
  std::string Subtitle;
  std::string Group;
  std::optional<int> BadgeNumber;
  std::optional<std::chrono::system_clock::time_point> DeliveryTime;
  std::string SmallIcon;  // icon resource names
  std::string LargeIcon;
  // True once the adapter has scheduled it.
  bool Scheduled() const { return scheduled_; }

 protected:
  void MarkScheduled() { scheduled_ = true; }

 private:
  bool scheduled_ = false;
};

// The device's local-notifications service.
class IGameNotificationsPlatform {
 public:
  virtual ~IGameNotificationsPlatform() = default;
  // Called when a notification is received while the game runs.
  std::function<void(const IGameNotification&)> NotificationReceived;
  virtual std::unique_ptr<IGameNotification> CreateNotification() = 0;
  virtual void ScheduleNotification(IGameNotification& notification) = 0;
  virtual void CancelNotification(int id) = 0;
  virtual void DismissNotification(int id) = 0;
  virtual void CancelAllScheduledNotifications() = 0;
  virtual void DismissAllDisplayedNotifications() = 0;
  virtual void OnForeground() = 0;
  virtual void OnBackground() = 0;
  // Registers a channel; the one whose id is `defaultChannelId` gets the notifications created later.
  virtual void RegisterChannel(const GameNotificationChannel& channel) = 0;
  virtual void SetDefaultChannel(const std::string& channelId) = 0;
};

}  // namespace game
