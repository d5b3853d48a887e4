/*
 * Answers --daily with a scene holding one component, whose routine loads the content, prints the
 * puzzle and quits the engine. Dates are checked before the engine exists, and the scene parses
 * its own again when registered. The result reaches main through a function-local static, read
 * once the frames have ended.
 */
#include "app/daily_command_line.h"

#include <cstdio>
#include <optional>

#include "content/assets_manager.h"
#include "content/config_manager.h"
#include "content/daily_puzzle_manager.h"
#include "core/daily_puzzle.h"

namespace game {

namespace {

int& ExitCode() {
  static int code = 0;
  return code;
}

// Brings up the catalogue and the bundles as the start-up does, prints the day's puzzle and ends.
class DailyCommand : public engine::Component {
 public:
  std::optional<DailyDate> date;

 protected:
  void Start() override { StartRoutine(Run()); }

 private:
  // Each manager runs its own routine and this one waits for its handle, so the configuration is
  // finished before the bundles start, and both before the day's puzzle is looked up.
  engine::Routine Run() {
    ConfigManager& config = ConfigManager::Instance();
    const engine::RoutineHandle settings = config.StartRoutine(config.InitializeRoutine());
    co_await settings;
    AssetsManager& assets = AssetsManager::Instance();
    const engine::RoutineHandle bundles = assets.StartRoutine(assets.InitializeRoutine());
    co_await bundles;
    DailyPuzzleManager& daily = DailyPuzzleManager::Instance();
    daily.LoadLocal();
    // The date given to --daily wins; without one, the manager's today decides, which --date can
    // fix.
    const std::optional<DailyEntry> entry = daily.PuzzleOf(date ? *date : daily.Today());
    if (entry) {
      std::printf("%s/%s %d\n", entry->pack.c_str(), entry->puzzle.c_str(), entry->difficulty);
    } else {
      std::fprintf(stderr, "prismora: the game ships no daily puzzle candidates\n");
      ExitCode() = 1;
    }
    std::fflush(stdout);
    // Reached with or without an entry; otherwise the run would go on without end.
    GetEngine().RequestQuit();
  }
};

}  // namespace

void RegisterDailyCommandLine(CLI::App& cli, DailyCommandLine& options) {
  // A bare --daily leaves the date empty, so only the option's count shows it was given. `cli`
  // owns the option: call Asked() only while the parser lives.
  options.daily = cli.add_option("--daily", options.dailyDate,
                                 "Print the puzzle of the day (of DATE, YYYY-MM-DD, default today) and end")
                      ->expected(0, 1)
                      ->option_text("[DATE]");
  cli.add_option("--date", options.date, "Take DATE (YYYY-MM-DD) as today for the puzzle of the day")
      ->option_text("DATE");
}

bool ApplyDailyCommandLine(const DailyCommandLine& options) {
  for (const std::string* text : {&options.dailyDate, &options.date}) {
    if (!text->empty() && !ParseDailyDate(*text)) {
      std::fprintf(stderr, "prismora: %s is not a date as YYYY-MM-DD\n", text->c_str());
      return false;
    }
  }
  // Set only after both texts have passed, so a bad --daily date leaves today unfixed.
  if (!options.date.empty()) DailyPuzzleManager::SetFixedDate(ParseDailyDate(options.date));
  return true;
}

void RegisterDailyScene(engine::Engine& engine, const DailyCommandLine& options) {
  const std::optional<DailyDate> date = options.dailyDate.empty() ? std::nullopt : ParseDailyDate(options.dailyDate);
  engine.RegisterScene(kDailyScene, [date](engine::Scene& scene) {
    scene.CreateObject("DailyCommand").AddComponent<DailyCommand>().date = date;
  });
}

int DailyExitCode() { return ExitCode(); }

}  // namespace game
