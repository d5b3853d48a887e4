// DeviceNotificationsPlatform: the return reminders' adapter over the engine's local notifications
// (engine/platform/notifications.h).
//
// Every notification is created on the default channel and scheduled with its explicit id, so a new one
// with the id of a pending one replaces it. The engine's service keeps one flat schedule and has no
// channels of its own: the channel is kept here and names the group of each notification. Displayed
// notifications belong to the desktop's notification service once shown, so there is nothing to dismiss
// on this side; OnForeground and OnBackground do nothing.
#pragma once

#include <map>
#include <string>

#include "core/game_notifications.h"

namespace engine {
class Notifications;
}

namespace game {

class DeviceNotificationsPlatform : public IGameNotificationsPlatform {
 public:
  explicit DeviceNotificationsPlatform(engine::Notifications& notifications) : notifications_(notifications) {}

  std::unique_ptr<IGameNotification> CreateNotification() override;
  void ScheduleNotification(IGameNotification& notification) override;
  void CancelNotification(int id) override;
  void DismissNotification(int id) override;
  void CancelAllScheduledNotifications() override;
  void DismissAllDisplayedNotifications() override;
  void OnForeground() override {}
  void OnBackground() override {}
  void RegisterChannel(const GameNotificationChannel& channel) override;
  void SetDefaultChannel(const std::string& channelId) override { defaultChannel_ = channelId; }

 private:
  engine::Notifications& notifications_;
  std::map<std::string, GameNotificationChannel> channels_;
  std::string defaultChannel_;
};

}  // namespace game
