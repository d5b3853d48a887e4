/*
 * Registers the device options, passes them to the engine's services and prints the notification
 * schedule. ListNotifications works from the schedule file alone and needs no engine, while
 * ApplyPlatformCommandLine needs one, with the options already parsed.
 */
#include "app/platform_command_line.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/platform/data_folders.h"
#include "engine/platform/device_language.h"
#include "engine/platform/notifications.h"
#include "engine/platform/safe_area.h"

namespace game {

void RegisterPlatformCommandLine(CLI::App& cli, PlatformCommandLine& options) {
  // The check covers only values that are given; without the option, `language` stays empty and no
  // override is set.
  cli.add_option("--language", options.language, "Play in this language instead of the device's")
      ->check(CLI::IsMember({"en", "ru"}))
      ->option_text("en|ru");
  cli.add_option("--safe-area", options.safeArea,
                 "Simulate a phone's cut-outs: none, notch, notch-home (notch and home bar), landscape-notch")
      ->check(CLI::IsMember({"none", "notch", "notch-home", "landscape-notch"}))
      ->option_text("PRESET");
  cli.add_flag("--list-notifications", options.listNotifications,
               "Print the scheduled local notifications (of --data-dir when given) and end");
}

int ListNotifications(const std::string& dataDir) {
  engine::DataFolders folders;
  if (!dataDir.empty()) folders.SetRoot(dataDir);
  std::filesystem::path file = folders.PersistentDataPath() / engine::Notifications::kFileName;
  std::vector<engine::ScheduledNotification> list = engine::Notifications::ReadFile(file);
  // An empty list names the file that was looked at, then falls through the loop and still returns
  // 0.
  if (list.empty()) std::printf("No notifications are scheduled (%s).\n", file.c_str());
  for (const engine::ScheduledNotification& n : list) {
    std::time_t time = std::chrono::system_clock::to_time_t(n.fireTime);
    std::tm local{};
    // Fire times are shown in the machine's local time zone.
    localtime_r(&time, &local);
    // A time such as "2030-01-31 09:05" takes 16 characters and the closing zero, well within 32.
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
    std::printf("%d  %s  %s: %s\n", n.id, when, n.title.c_str(), n.text.c_str());
  }
  return 0;
}

void ApplyPlatformCommandLine(engine::Engine& engine, const PlatformCommandLine& options, bool headless) {
  if (!options.language.empty()) engine.Service<engine::DeviceLanguage>().SetOverride(options.language);
  // A name that ParsePreset does not recognise leaves the safe area as it is.
  if (auto preset = engine::SafeArea::ParsePreset(options.safeArea))
    engine.Service<engine::SafeArea>().SetPreset(*preset);
  // The returned service is not needed: asking for it is what starts it.
  if (!headless) engine.Service<engine::Notifications>();
}

}  // namespace game
