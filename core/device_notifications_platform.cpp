/*
 * Turns the game's notification objects into entries of the engine's schedule. CreateNotification
 * hands out an object stamped with the current default channel, the caller fills it in, and
 * ScheduleNotification passes on its id, texts and time. A later change of the default channel
 * does not reach objects already created.
 */
#include "core/device_notifications_platform.h"

#include "engine/log/log.h"
#include "engine/platform/notifications.h"

namespace game {

namespace {

// Makes the protected MarkScheduled public, so the adapter can set the flag on the objects it
// creates.
class DeviceNotification : public IGameNotification {
 public:
  using IGameNotification::MarkScheduled;
};

}  // namespace

std::unique_ptr<IGameNotification> DeviceNotificationsPlatform::CreateNotification() {
  auto notification = std::make_unique<DeviceNotification>();
  notification->Group = defaultChannel_;
  return notification;
}

void DeviceNotificationsPlatform::ScheduleNotification(IGameNotification& notification) {
  // Both optionals are dereferenced below, so neither may be empty.
  if (!notification.Id || !notification.DeliveryTime) {
    engine::Log::Error("A notification needs an id and a delivery time to be scheduled");
    return;
  }
  notifications_.Schedule({.id = *notification.Id,
                           .title = notification.Title,
                           .text = notification.Body,
                           .fireTime = *notification.DeliveryTime});
  // Another implementation of the interface gives null here: it is scheduled all the same, but
  // left unmarked.
  if (auto* own = dynamic_cast<DeviceNotification*>(&notification)) own->MarkScheduled();
}

void DeviceNotificationsPlatform::CancelNotification(int id) { notifications_.Cancel(id); }

void DeviceNotificationsPlatform::DismissNotification(int id) { (void)id; }

void DeviceNotificationsPlatform::CancelAllScheduledNotifications() { notifications_.CancelAll(); }

void DeviceNotificationsPlatform::DismissAllDisplayedNotifications() {}

void DeviceNotificationsPlatform::RegisterChannel(const GameNotificationChannel& channel) {
  channels_[channel.Id] = channel;
}

}  // namespace game
