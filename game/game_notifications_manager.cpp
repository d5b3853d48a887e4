/*
 * Drives the reminders by forwarding each request to one platform adapter, which Initialize
 * creates and OnDestroy drops. Until Initialize has run, create and schedule calls are refused
 * with a log entry, while cancel and dismiss calls do nothing without one. The foreground step
 * cancels the ids of the reminder table and the background step schedules the same ids again. Both
 * walk the same table, so a row's id links the two steps and has to stay the same between them.
 */
#include "game/game_notifications_manager.h"

#include "content/config_manager.h"
#include "content/daily_puzzle_manager.h"
#include "content/daily_texts.h"
#include "content/locale_manager.h"
#include "core/device_notifications_platform.h"
#include "core/reminder_schedule.h"
#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/platform/notifications.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GameNotificationsManager);

void GameNotificationsManager::Initialize() {
  if (Initialized) {
    engine::Log::Error(kAlreadyInitializedMessage);
    return;
  }
  Initialized = true;
  // The factory is read once, here, so one set after this point has no effect on the running
  // adapter.
  if (MakePlatform) {
    Platform = MakePlatform();
  } else {
    Platform = std::make_unique<DeviceNotificationsPlatform>(GetEngine().Service<engine::Notifications>());
  }
  Platform->RegisterChannel({.Id = kChannelId,
                             .Name = "Game Channel",
                             .Description = "Generic notifications",
                             .ShowsBadge = false,
                             .ShowLights = true,
                             .Vibrates = true,
                             .HighPriority = true,
                             .Style = NotificationStyle::Popup,
                             .Privacy = PrivacyMode::Public});
  Platform->SetDefaultChannel(kChannelId);
  // A launch counts as a visit like a resume does, and this call also withdraws reminders that an
  // earlier run left waiting.
  OnForegroundStep();
}

std::unique_ptr<IGameNotification> GameNotificationsManager::CreateNotification() {
  if (!Initialized || !Platform) {
    engine::Log::Error(kNotInitializedMessage);
    return nullptr;
  }
  return Platform->CreateNotification();
}

// The notification is passed by reference and stays owned by the caller; the background step lets
// its own go at the end of each turn of the loop.
void GameNotificationsManager::ScheduleNotification(IGameNotification& notification) {
  if (!Initialized || !Platform) {
    engine::Log::Error(kNotInitializedMessage);
    return;
  }
  Platform->ScheduleNotification(notification);
}

void GameNotificationsManager::CancelNotification(int id) {
  if (Platform) Platform->CancelNotification(id);
}

void GameNotificationsManager::CancelAllNotifications() {
  if (Platform) Platform->CancelAllScheduledNotifications();
}

void GameNotificationsManager::DismissNotification(int id) {
  if (Platform) Platform->DismissNotification(id);
}

void GameNotificationsManager::DismissAllNotifications() {
  if (Platform) Platform->DismissAllDisplayedNotifications();
}

void GameNotificationsManager::OnApplicationPause(bool paused) {
  // A pause that arrives before Initialize is dropped whole, so InForeground keeps its old value
  // as well.
  if (!Initialized || !Platform) return;
  InForeground = !paused;
  if (paused) {
    OnBackgroundStep();
  } else {
    OnForegroundStep();
  }
}

// Clearing the flag together with the adapter makes later create and schedule calls fail with the
// log entry and lets Initialize run afresh.
void GameNotificationsManager::OnDestroy() {
  Platform.reset();
  Initialized = false;
}

void GameNotificationsManager::OnForegroundStep() {
  Platform->OnForeground();
  ConfigManager::Instance().AddVisitedTime(Now());
  // Cancelling row by row leaves notifications with other ids alone.
  for (const ReminderRow& row : kReminderRows) CancelNotification(row.id);
}

void GameNotificationsManager::OnBackgroundStep() {
  Platform->OnBackground();
  const int hour = ConfigManager::Instance().GetMostVisitedTime();
  // The clock is read once for the whole table, so rows cannot end up counted from different days
  // when midnight passes during the loop.
  const LocalDateTime now = ToLocalTime(Now());
  LocaleManager& locale = LocaleManager::Instance();
  // The streak as it will stand on the first reminder's day: one kept by a solve today is still going
  // then, one last kept yesterday is not.
  const DailyStreak streak = DailyPuzzleManager::Exist() ? DailyPuzzleManager::Instance().Streak() : DailyStreak{};
  for (const ReminderRow& row : kReminderRows) {
    std::unique_ptr<IGameNotification> notification = CreateNotification();
    if (!notification) return;
    // For example, leaving on the 10th at 22:00 with a favourite hour of 18 puts the one-day row
    // on the 11th at 18:00.
    const LocalDateTime due = ReminderTime(now, row.days, hour);
    // The streak is judged on the day the reminder appears, not today, and zero means it will have
    // ended by then.
    const int going = ShownDailyStreak(streak, LocalDate(due));
    notification->Id = row.id;
    // The streak text is limited to the first row because the later ones come due after further
    // days without a visit, when the count could no longer be true.
    if (row.id == kReminderRows.front().id && going > 0) {
      notification->Title = locale.Get(kDailyReminderTitleSid);
      notification->Body = DailyReminderText(going, LocaleTexts());
    } else {
      notification->Title = locale.Get(row.titleSid);
      notification->Body = locale.Get(row.bodySid);
    }
    notification->DeliveryTime = ToSystemTime(due);
    notification->SmallIcon = "small";
    notification->LargeIcon = "big";
    ScheduleNotification(*notification);
  }
}

}  // namespace game
