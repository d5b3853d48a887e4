/*
 * Runs the game's life cycle around one set of progress data. Start launches a routine that brings
 * the managers up in sequence, and InitAfterAcceptTermsPolicy, called directly or from the terms
 * dialog, finishes the work and switches to the main scene. Update meanwhile watches the
 * preferences store, to join progress that was unreadable at first and to report failing saves.
 * progressKnown_ and progressLoaded_ tell these paths how far the others have got. Solves and ad
 * counts go through SaveController, and the puzzle loaders meet in LoadAndCreatePuzzle, which sets
 * the current puzzle.
 */
#include "game/game.h"

#include "content/assets_manager.h"
#include "content/config_manager.h"
#include "content/daily_puzzle_manager.h"
#include "content/locale_manager.h"
#include "content/privacy_page.h"
#include "core/constants.h"
#include "core/next_puzzle_search.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/template_document.h"
#include "engine/log/log.h"
#include "engine/platform/preferences.h"
#include "engine/platform/url_opener.h"
#include "flow/main_scene_controller.h"
#include "game/game_notifications_manager.h"
#include "puzzle/custom_puzzle_setup.h"
#include "puzzle/prismora.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "ui/loader_between.h"
#include "ui/ui_manager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Game, engine::Field("NotificationsManager", &Game::NotificationsManager));

namespace {}  // namespace

// ---- state ----

void Game::SetCurrentState(GameState state) {
  currentState_ = state;
  engine::Log::Infof("Game state: {}", GameStateName(state));
}

Prismora* Game::CurrentPrismora() const { return currentPrismora_.Get(); }

IGameModel& GameModel() { return Game::Instance(); }

bool GameModelExists() { return Game::Exist(); }

void Game::SetCurrentPrismora(Prismora* prismora) { currentPrismora_ = prismora; }

void Game::Start() { StartRoutine(StartUpRoutine()); }

// ---- start-up ----

engine::Routine Game::StartUpRoutine() {
  SetCurrentState(GameState::LOADING);
  // Nothing moves while the managers load behind the loader: its frames need not wait for the display.
  GetEngine().GetPlatform().SetPaced(false);
  engine::Preferences& store = GetEngine().Service<engine::Preferences>();
  // Comes first because it makes saveController_, which the profile read below uses.
  CreateProgress(store);
  isFirstRun_ = false;

  profileData_ = saveController_->LoadUserProfileData();
  // A missing profile alone cannot tell a new player from a store that is locked at the moment.
  // The store's access state, asked after the read, separates the two.
  progressKnown_ = store.GetAccess() != engine::Preferences::Access::Unreadable;
  if (!progressKnown_) {
    // Not a first run: the stored progress is there but cannot be read now.
    engine::Log::Warning(
        "The stored progress cannot be read now; the game goes on without it and loads it once the store can be "
        "read");
  } else if (!profileData_) {
    engine::Log::Info(kNoUserMessage);
    isFirstRun_ = true;
  }

  // Each routine is started into a named handle before it is awaited: GCC 12 destroys temporaries of a
  // co_await expression twice when a routine argument is built inside it.
  ConfigManager& config = ConfigManager::Instance();
  const engine::RoutineHandle settings = config.StartRoutine(config.InitializeRoutine());
  co_await settings;
  AssetsManager& assets = AssetsManager::Instance();
  const engine::RoutineHandle bundles = assets.StartRoutine(assets.InitializeRoutine());
  co_await bundles;
  UIManager::Instance().StartUp();
  LocaleManager& locale = LocaleManager::Instance();
  RecordList<SettingsMeta> localeSettings;
  // Read after the configuration routine has finished. Without a settings index the locale routine
  // receives an empty list.
  if (ConfigManager::CurrentSettingsMd5Info) localeSettings = ConfigManager::CurrentSettingsMd5Info->LocaleSettings;
  const engine::RoutineHandle table = locale.StartRoutine(locale.InitializeRoutine(std::move(localeSettings)));
  co_await table;
  DailyPuzzleManager& daily = DailyPuzzleManager::Instance();
  const engine::RoutineHandle schedule = daily.StartRoutine(daily.InitializeRoutine());
  co_await schedule;

  if (isFirstRun_) {
    GetEngine().GetPlatform().SetPaced(true);  // the terms dialog is there to be read
    // This routine ends once the dialog is up; the rest of the start-up runs from the accept
    // callback. If the dialog does not open, the callback is not left waiting anywhere and the
    // state stays LOADING.
    if (!UIManager::Instance().ShowTermsPolicyPanel([this] { InitAfterAcceptTermsPolicy(); })) {
      engine::Log::Error(
          "[ERROR] The terms dialog could not be opened: the general interface bundle has no usable "
          "\"TermsPanel\"; start-up cannot go on");
    }
  } else {
    InitAfterAcceptTermsPolicy();
  }
}

void Game::InitAfterAcceptTermsPolicy() {
  // While the store is unreadable no blank profile is made, because saving one could replace the
  // player's real profile once writes get through. JoinStoredProgress reads the stored one later.
  if (!profileData_ && progressKnown_) {
    profileData_ = std::make_shared<UserProfileData>(0, engine::SharedString());
    saveController_->SaveUserProfileData(*profileData_);
  }
  isFirstRun_ = false;
  // Walks the pack dictionary, so the configuration manager must have filled it by now.
  LoadAllPuzzlePackInfos();
  AdsManager::Instance().StartUp();
  if (GameNotificationsManager* notifications = NotificationsManager.Get()) notifications->Initialize();
  UIManager::Instance().ResetCanvasAndSafeArea();
  // Started and not awaited: this is a plain function that also serves as a dialog callback, so it
  // cannot wait for the scene itself.
  StartRoutine(LoadMainScene());
}

engine::Routine Game::LoadMainScene() {
  UIManager& ui = UIManager::Instance();
  // The loader has to cover the screen fully before the scene changes, hence the wait. Without a
  // loader the scene is loaded straight away.
  if (LoaderBetween* loader = ui.Loader.Get()) {
    const engine::RoutineHandle cover = ui.StartRoutine(loader->Show());
    co_await cover;
  }
  GetEngine().LoadScene(Constants::MAIN_SCENE);
  GetEngine().GetPlatform().SetPaced(true);  // from the first frame of "Main"
}

// ---- the store ----

void Game::Update() {
  engine::Preferences& store = GetEngine().Service<engine::Preferences>();
  // progressKnown_ becomes false in StartUpRoutine alone, so after it is set here the join does
  // not run again on later frames. This can happen while the start-up is still waiting for a
  // manager.
  if (!progressKnown_ && store.GetAccess() != engine::Preferences::Access::Unreadable) {
    progressKnown_ = true;
    JoinStoredProgress();
  }
  // toldSaveProblem_ stays false as long as TellSaveProblem turns back early, so the message is
  // tried again each frame until it can be shown.
  if (!toldSaveProblem_ && store.Problem() != engine::Preferences::SaveProblem::None) TellSaveProblem();
}

std::string_view Game::SaveProblemSid(int problem) {
  using Problem = engine::Preferences::SaveProblem;
  // The problem arrives as an int because the header merely forward-declares Preferences, and a
  // nested enum cannot be named through that.
  switch (static_cast<Problem>(problem)) {
    case Problem::None:
      return {};
    case Problem::DiskFull:
      return "SID_SAVE_DISK_FULL";
    case Problem::FolderNotWritable:
      return "SID_SAVE_FOLDER_NOT_WRITABLE";
    case Problem::InUse:
      return "SID_SAVE_IN_USE";
    case Problem::NotAFile:
    case Problem::Other:
      return "SID_SAVE_NOT_POSSIBLE";
  }
  // Reached by a number that matches no enumerator; it gets the general message.
  return "SID_SAVE_NOT_POSSIBLE";
}

void Game::TellSaveProblem() {
  // Told where the player can read it: over the menu or a puzzle, once the panels and texts are there.
  if (CurrentState() == GameState::LOADING || !UIManager::Exist() || !LocaleManager::Exist()) return;
  const engine::Preferences& store = GetEngine().Service<engine::Preferences>();
  const std::string_view sid = SaveProblemSid(static_cast<int>(store.Problem()));
  // Set once the checks above have passed, so a later problem of another kind brings no second
  // message in this run.
  toldSaveProblem_ = true;
  engine::Log::Warningf("Told the player that progress cannot be saved now ({}): {}", sid, store.ProblemDetail());
  UIManager::Instance().ShowInfoPanel(LocaleManager::Instance().Get(sid));
}

// Merges the store into memory, with memory winning where both know a puzzle. If memory holds
// puzzle A with 1 ad watched and the store holds A and B with 3, the result is memory's A, the
// stored B and 3 ads. Nothing is written back here.
void Game::JoinStoredProgress() {
  if (!saveController_ || !userProgress_) return;
  // A profile already in memory is kept; the stored one fills the gap left by an unreadable start.
  if (!profileData_) profileData_ = saveController_->LoadUserProfileData();
  if (!progressLoaded_) return;  // LoadAllPuzzlePackInfos reads it when the start-up gets there
  if (!userProgress_->packs) userProgress_->packs = MakeRecordList<PackProgress>();
  for (const auto& [key, pack] : PackInfoDict()) {
    if (!pack) continue;
    std::shared_ptr<PackProgress> stored = saveController_->LoadPackProgress(pack->packUID.Str());
    if (!stored) continue;
    std::shared_ptr<PackProgress> held = userProgress_->GetPackProgress(pack->packUID);
    if (!held) {
      // Nothing is held for this pack yet, so the stored record is taken over whole and needs no
      // merging.
      userProgress_->packs->Add(stored);
      continue;
    }
    if (!held->puzzles) held->puzzles = MakeRecordList<PuzzleProgress>();
    if (stored->puzzles) {
      for (const std::shared_ptr<PuzzleProgress>& entry : *stored->puzzles) {
        if (entry && !FindPuzzleProgress(held, entry->puzzleUID)) held->puzzles->Add(entry);
      }
    }
    held->adsWatched = std::max(held->adsWatched, stored->adsWatched);
  }
  // The merge adds puzzles without going through SaveSolvedPuzzle, so the count is marked as not
  // taken. The log line below then makes NumSolvedPuzzles count afresh.
  numSolvedPuzzles_ = -1;
  engine::Log::Infof("The stored progress can be read again: {} solved puzzles", NumSolvedPuzzles());
}

// ---- pause ----

void Game::OnApplicationPause(bool paused) {
  const auto now = Now();
  if (paused) {
    pauseTime_ = now;
    return;
  }
  // The minimum time point means that no pause has been seen yet, so a resume that comes first,
  // such as one at launch, is ignored.
  if (pauseTime_ == std::chrono::system_clock::time_point::min()) return;
  const double seconds = std::chrono::duration<double>(now - pauseTime_).count();
  ConfigManager& config = ConfigManager::Instance();
  // Parts of a second count and the limit itself is not enough: with a limit of 30, a pause of
  // 30.0 s shows no ad and one of 30.5 s does, provided the configured type is 2.
  if (seconds > config.GetSecAfterPause() && config.GetOnPauseAdType() == 2) {
    AdsManager::Instance().ShowAd(AdsManager::REWARDED, AdsManager::ON_PAUSE, nullptr);
  }
}

// ---- store and rating ----

void Game::RateGame(int numStars) {
  OnRateGameEvent();
  AnalyticsManager::Instance().RateUs(numStars);
  ConfigManager::Instance().SetRateGame();
  // The store page opens for 5 stars or more; a lower rating is still raised as an event, sent to
  // analytics and noted in the configuration.
  if (numStars > 4) OpenGameStoreUrl();
}

void Game::OpenGameStoreUrl() { GetEngine().Service<engine::UrlOpener>().Open(engine::StorePageUrl()); }

void Game::OpenTermsAndPrivacyUrl() {
  // The language falls back to "en" because this can be asked for before the localization manager
  // exists.
  const std::string language = LocaleManager::Exist() ? LocaleManager::Instance().CurrentLanguage() : "en";
  OpenPrivacyPage(GetEngine().Service<engine::UrlOpener>(), ConfiguredPrivacyPolicyUrl(), language);
}

// ---- progress ----

void Game::CreateProgress(engine::Preferences& store) {
  // The type is written with its namespace because inside this class the plain name means the
  // UserProgress() accessor.
  userProgress_ = std::make_shared<game::UserProgress>();
  userProgress_->packs = MakeRecordList<PackProgress>();
  saveController_ = std::make_unique<SaveController>(store);
  numSolvedPuzzles_ = -1;
}

int Game::NumSolvedPuzzles() {
  // A negative value means not counted yet, so the walk through the progress happens on demand.
  // Before CreateProgress has run there is nothing to count and the caller gets -1.
  if (numSolvedPuzzles_ < 0 && userProgress_) numSolvedPuzzles_ = userProgress_->GetSolvedAmount();
  return numSolvedPuzzles_;
}

std::shared_ptr<PuzzleProgress> Game::GetPuzzleProgress(const PrismoraInfo& puzzleInfo,
                                                        const engine::SharedString& pack) const {
  if (!userProgress_) return nullptr;
  const engine::SharedString& listing = pack.IsNoneOrEmpty() ? puzzleInfo.packUID : pack;
  return GetPuzzleProgressFromPack(userProgress_->GetPackProgress(listing), puzzleInfo.puzzleUID);
}

std::shared_ptr<PuzzleProgress> Game::GetPuzzleProgressFromPack(const std::shared_ptr<PackProgress>& packProgress,
                                                                const engine::SharedString& puzzleUID) {
  return FindPuzzleProgress(packProgress, puzzleUID);
}

void Game::SaveSolvedPuzzle(const PrismoraInfo& puzzleInfo, uint8_t difficulty,
                            const engine::SharedString& packToSave) {
  if (!saveController_ || !userProgress_) return;
  if (saveController_->SaveSolvedPuzzle(*userProgress_, puzzleInfo, difficulty, packToSave)) numSolvedPuzzles_ += 1;
  // The daily manager hears of the solve whatever SaveController returned, so repeated solves
  // reach it too. It is passed the pack the solve is stored under, which falls back to the
  // puzzle's own pack. It may not exist, and then this part is skipped.
  if (DailyPuzzleManager::Exist()) {
    const engine::SharedString& pack = packToSave.IsNoneOrEmpty() ? puzzleInfo.packUID : packToSave;
    DailyPuzzleManager::Instance().CountSolve(pack.Str(), puzzleInfo.puzzleUID.Str(), difficulty);
  }
}

int Game::SaveWatchedAds(const engine::SharedString& uid, uint32_t adsWatched) {
  (void)adsWatched;
  if (!saveController_ || !userProgress_) return 0;
  return saveController_->SaveWatchedAds(userProgress_->GetPackProgress(uid));
}

void Game::LoadAllPuzzlePackInfos() {
  if (!saveController_ || !userProgress_) return;
  // Set even if the store yields nothing now: from here on JoinStoredProgress knows that it has to
  // merge the packs itself.
  progressLoaded_ = true;
  if (!userProgress_->packs) userProgress_->packs = MakeRecordList<PackProgress>();
  for (const auto& [key, pack] : PackInfoDict()) {
    if (!pack) continue;
    if (std::shared_ptr<PackProgress> progress = saveController_->LoadPackProgress(pack->packUID.Str())) {
      // Appends without looking for a record already held, so a second call on the same progress
      // would list packs twice. A pack with nothing stored gets no entry.
      userProgress_->packs->Add(progress);
    }
  }
}

// ---- catalogue ----

const PackInfoDictionary& Game::PackInfoDict() const {
  // The method returns a reference, so the empty dictionary must outlive the call; a local or
  // temporary one would leave the caller with a dangling reference.
  static const PackInfoDictionary kNoPacks;
  const std::shared_ptr<PackInfoDictionary>& packs = ConfigManager::Instance().PuzzlePackInfos;
  return packs ? *packs : kNoPacks;
}

std::shared_ptr<PrismoraInfo> Game::GetNextNotSolvedPuzzle(const std::shared_ptr<PrismoraInfo>& currentPuzzle,
                                                           bool isUseForAds, bool isUseForBonus) {
  const int solved = NumSolvedPuzzles();
  // Stands in for missing progress, so the search can take a reference in either case.
  static const game::UserProgress kNoProgress;
  return FindNextNotSolvedPuzzle(PackInfoDict(), userProgress_ ? *userProgress_ : kNoProgress, solved,
                                 currentPuzzle.get(), isUseForAds, isUseForBonus);
}

Prismora* Game::LoadAndCreatePuzzle(const std::shared_ptr<PrismoraInfo>& puzzleInfo, uint8_t difficulty,
                                    bool isSelfSolvable, int tutorLock) {
  // Each failure on the way returns null, and from the moment a copy exists a failure also
  // destroys it. Callers therefore get either a puzzle whose Init succeeded or nothing to tidy up.
  if (!puzzleInfo) return nullptr;
  std::shared_ptr<engine::TemplateDocument> document =
      AssetsManager::Instance().GetPuzzleFromBundle(puzzleInfo->puzzleUID.Str(), puzzleInfo->packUID.Str());
  if (!document) return nullptr;
  engine::GameObject* copy = engine::Instantiate(GetEngine(), *document);
  if (!copy) return nullptr;
  Prismora* prismora = copy->GetComponent<Prismora>();
  // The puzzle becomes current before its Init runs, which is why both failure branches below have
  // to reset it before they destroy the copy.
  currentPrismora_ = prismora;
  if (!prismora) {
    // Not a puzzle: nothing of it may stay on screen.
    engine::Log::Error("[ERROR] The template " + puzzleInfo->puzzleUID.Str() +
                       std::string(AssetsManager::kPuzzleTemplateSuffix) + " of " + puzzleInfo->packUID.Str() +
                       " holds no puzzle");
    currentPrismora_ = nullptr;
    engine::Destroy(*copy);
    return nullptr;
  }
  if (!prismora->Init(puzzleInfo, difficulty, NumSolvedPuzzles(), isSelfSolvable, tutorLock)) {
    // Init logged why the record cannot be played: nothing of it may stay on screen or stay current.
    currentPrismora_ = nullptr;
    engine::Destroy(*copy);
    return nullptr;
  }
  // Added after Init has succeeded, and just for records that carry a setup of their own.
  if (puzzleInfo->puzzleSetup) copy->AddComponent<CustomPuzzleSetup>();
  return prismora;
}

Prismora* Game::LoadAndCreateSelfSolvable(const StrPair& strPair) {
  const std::shared_ptr<PuzzlePackInfo>* pack = PackInfoDict().Find(strPair.first.Str());
  // Two checks are needed: a null pointer means the dictionary has no such key, and a null behind
  // it means the key is there without a pack.
  std::shared_ptr<PrismoraInfo> puzzle = pack && *pack ? (*pack)->GetPuzzle(strPair.second) : nullptr;
  if (!puzzle) {
    engine::Log::Error("PrismoraInfo " + strPair.first.Str() + " " + strPair.second.Str() + " is null");
    return nullptr;
  }
  return LoadAndCreatePuzzle(puzzle, 0, true, 0);
}

Prismora* Game::LoadAndCreateTutorPuzzle(const StrPair& sPair, int tutorLock) {
  const std::shared_ptr<PuzzlePackInfo>* pack = PackInfoDict().Find(sPair.first.Str());
  // A guided puzzle whose pack is unknown is looked for in "pack_0" under the same puzzle
  // identifier. If that fails too, the log names the pack that was asked for, not the fallback.
  if (!pack || !*pack) pack = PackInfoDict().Find("pack_0");
  std::shared_ptr<PrismoraInfo> puzzle = pack && *pack ? (*pack)->GetPuzzle(sPair.second) : nullptr;
  if (!puzzle) {
    engine::Log::Error("PrismoraInfo " + sPair.first.Str() + " " + sPair.second.Str() + " is null");
    return nullptr;
  }
  Prismora* prismora = LoadAndCreatePuzzle(puzzle, 0, false, tutorLock);
  // The main scene controller stores a guided puzzle's solve and shows its result; it removes itself
  // again when the completion ends.
  if (prismora && MainSceneController::Exist()) {
    prismora->EventOnPuzzleSolveEnd.Add(&MainSceneController::Instance(), &MainSceneController::OnPuzzleSolveEnd);
  }
  return prismora;
}

}  // namespace game
