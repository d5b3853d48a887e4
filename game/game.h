// Game: the root manager. It brings the game up, holds the player's profile and progress, the state of
// the scene flow and the puzzle on screen, and is the catalogue the other parts ask for puzzles.
//
// Start-up (`StartUpRoutine`, from the first frame of the start-up scene), each step waiting for the one
// before it: the stored profile is read (none: a first run, "You DON'T have user locally"); the
// configuration manager, then the assets manager run their start routines; the panel manager is made; the
// localization manager loads the locale table of the settings index; the daily puzzle manager reads the
// stored schedule of the puzzle of the day and asks the server for a newer one. A first run then shows
// the terms dialog and goes on when the player accepts (`InitAfterAcceptTermsPolicy`): the profile is created and
// stored (which is what makes later runs skip the terms), the stored progress of every pack is loaded,
// the ad manager is made, the return reminders start, and "Main" loads behind the full-screen loader.
// Nothing has a time limit; each manager falls back on local data by itself.
//
// Every change of `CurrentState` is logged at info as "Game state: <NAME>".
//
// Progress (the preferences store through SaveController): `UserProgress` is read once at start-up;
// from then on memory is the truth and each change writes the whole affected pack record back at once.
// `NumSolvedPuzzles` is counted lazily on its first read and then kept up to date by SaveSolvedPuzzle.
//
// A store that cannot be read at start (another program holds it locked, a folder or a FIFO in its
// place) is not a first run: the terms do not show, no profile is written, the tutorial is not forced
// (`IsProgressKnown` is false), and once the store can be read the stored progress joins what is in
// memory. When the store cannot take writes (`engine::Preferences::Problem`), the player is told once
// per run, in their language, that progress cannot be saved right now and why ("SID_SAVE_DISK_FULL",
// "SID_SAVE_FOLDER_NOT_WRITABLE", "SID_SAVE_IN_USE", "SID_SAVE_NOT_POSSIBLE"); the writes are kept
// and land when the store takes them again.
//
// `Game` survives scene loads and lives for the whole run. It is registered as the puzzle's
// ICurrentPuzzle (puzzle/puzzle_links.h), so the hint slider finds the puzzle on screen, and it is the
// IGameModel (ui/game_model.h) through which the interface shell and the scene flow reach it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "content/config_manager.h"
#include "core/amanager.h"
#include "core/game_state.h"
#include "core/save_controller.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "puzzle/puzzle_links.h"
#include "settings/records/puzzle_pack_info.h"
#include "settings/records/str_pair.h"
#include "settings/records/user_profile.h"
#include "ui/game_model.h"

namespace engine {
class Preferences;
}

namespace game {

class GameNotificationsManager;
class Prismora;

class Game : public AManager<Game, ICurrentPuzzle>, public ICurrentPuzzle, public IGameModel {
 public:
  // Logged when there is no stored profile: the run is a first run.
  static constexpr const char* kNoUserMessage = "You DON'T have user locally";

  engine::Ref<GameNotificationsManager> NotificationsManager;  // set in the scene
  engine::Event<> OnRateGameEvent;                             // raised by RateGame
  // The UTC clock of pauses and resumes (tests replace it).
  std::function<std::chrono::system_clock::time_point()> Now = [] { return std::chrono::system_clock::now(); };

  // ---- state ----
  GameState CurrentState() const override { return currentState_; }
  void SetCurrentState(GameState state) override;
  const std::shared_ptr<UserProfileData>& ProfileData() const { return profileData_; }
  Prismora* CurrentPrismora() const override;
  void SetCurrentPrismora(Prismora* prismora) override;
  // True while the start-up waits for the terms to be accepted.
  bool IsFirstRun() const { return isFirstRun_; }
  // False while the store could not be read since the start: the stored progress is not known yet.
  bool IsProgressKnown() const override { return progressKnown_; }
  // The string id of the message that tells the player why progress cannot be saved now (empty when
  // it can).
  static std::string_view SaveProblemSid(int problem);

  // ---- start-up ----
  // The second half of start-up; the terms panel's accept callback on a first run.
  void InitAfterAcceptTermsPolicy();

  // ---- store and rating ----
  void RateGame(int numStars) override;
  void OpenGameStoreUrl();
  void OpenTermsAndPrivacyUrl() override;

  // ---- progress ----
  const std::shared_ptr<game::UserProgress>& UserProgress() const override { return userProgress_; }
  int NumSolvedPuzzles() override;
  // The progress of `puzzleInfo` under `Pack` (the puzzle's own packUID when none or empty), or null.
  std::shared_ptr<PuzzleProgress> GetPuzzleProgress(const PrismoraInfo& puzzleInfo,
                                                    const engine::SharedString& pack = {}) const override;
  static std::shared_ptr<PuzzleProgress> GetPuzzleProgressFromPack(const std::shared_ptr<PackProgress>& packProgress,
                                                                   const engine::SharedString& puzzleUID);
  void SaveSolvedPuzzle(const PrismoraInfo& puzzleInfo, uint8_t difficulty,
                        const engine::SharedString& packToSave = {}) override;
  // The nested pack's new ad count; 0 when it has no progress record. `adsWatched` is not used.
  int SaveWatchedAds(const engine::SharedString& uid, uint32_t adsWatched) override;
  // Appends the stored progress of every pack of the catalogue to UserProgress (once, at start-up).
  void LoadAllPuzzlePackInfos();
  // The first step of start-up: an empty UserProgress, a SaveController over `store`, the count untaken.
  void CreateProgress(engine::Preferences& store);
  SaveController* GetSaveController() { return saveController_.get(); }

  // ---- catalogue ----
  // The configuration manager's pack dictionary itself (empty before its start routine made it).
  const PackInfoDictionary& PackInfoDict() const override;
  std::shared_ptr<PrismoraInfo> GetNextNotSolvedPuzzle(const std::shared_ptr<PrismoraInfo>& currentPuzzle,
                                                       bool isUseForAds, bool isUseForBonus) override;
  Prismora* LoadAndCreatePuzzle(const std::shared_ptr<PrismoraInfo>& puzzleInfo, uint8_t difficulty,
                                bool isSelfSolvable, int tutorLock) override;
  Prismora* LoadAndCreateSelfSolvable(const StrPair& strPair) override;
  Prismora* LoadAndCreateTutorPuzzle(const StrPair& sPair, int tutorLock) override;

 protected:
  bool DontDOnLoad() const override { return true; }
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  engine::Routine StartUpRoutine();
  engine::Routine LoadMainScene();
  // Joins the progress stored for each pack to what is in memory (after the store could not be read).
  void JoinStoredProgress();
  void TellSaveProblem();

  std::chrono::system_clock::time_point pauseTime_ = std::chrono::system_clock::time_point::min();
  int numSolvedPuzzles_ = -1;
  std::unique_ptr<SaveController> saveController_;
  GameState currentState_ = GameState::LOADING;
  std::shared_ptr<game::UserProgress> userProgress_;
  engine::Ref<Prismora> currentPrismora_;
  std::shared_ptr<UserProfileData> profileData_;
  bool isFirstRun_ = false;
  bool progressKnown_ = true;
  bool progressLoaded_ = false;  // LoadAllPuzzlePackInfos has run
  bool toldSaveProblem_ = false;
};

}  // namespace game
