// GameNotificationsManager: the three local notifications that invite the player back.
//
// While the game is in the background, reminders wait at one, three and six days after today's local
// midnight, each at the hour in which the player has most often come back (the configuration manager
// counts the visits; 11 when none is recorded). Each return to the foreground records a visit and cancels
// them; each departure schedules them anew, with their texts from the locale table. While the player has a
// daily streak that is still going on the first reminder's day, that reminder speaks of it instead
// ("SID_DAILY_REMINDER_T", and "SID_DAILY_REMINDER_D": "Your N-day streak is waiting: today's puzzle is
// ready"). The component sits on
// the root manager's object of the start-up scene and lives for the whole run; the root manager calls
// `Initialize` once, after the terms are accepted, and from then on the component follows the app's
// pauses and resumes by itself.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "core/game_notifications.h"
#include "engine/core/component.h"

namespace game {

class GameNotificationsManager : public engine::Component {
 public:
  static constexpr const char* kChannelId = "prismora";
  static constexpr const char* kAlreadyInitializedMessage = "NotificationsManager already initialized.";
  static constexpr const char* kNotInitializedMessage = "Must call Initialize() first.";
  static constexpr const char* kDailyReminderTitleSid = "SID_DAILY_REMINDER_T";

  std::unique_ptr<IGameNotificationsPlatform> Platform;  // created by Initialize
  bool Initialized = false;
  bool InForeground = true;

  // Sets up the adapter and its channel, then runs the foreground step (a visit, reminders cancelled).
  // A second call logs kAlreadyInitializedMessage and does nothing.
  void Initialize();
  // Null (logging kNotInitializedMessage) before Initialize.
  std::unique_ptr<IGameNotification> CreateNotification();
  void ScheduleNotification(IGameNotification& notification);
  void CancelNotification(int id);
  void CancelAllNotifications();
  void DismissNotification(int id);
  void DismissAllNotifications();

  // Tests and tools replace the device adapter (before Initialize) and the clock.
  std::function<std::unique_ptr<IGameNotificationsPlatform>()> MakePlatform;
  std::function<std::chrono::system_clock::time_point()> Now = [] { return std::chrono::system_clock::now(); };

 protected:
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  void OnForegroundStep();
  void OnBackgroundStep();
};

}  // namespace game
