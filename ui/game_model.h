// IGameModel: the root manager (`Game`, game/game.h) as the interface shell and the scene flow see it:
// the state of the scene flow, the player's progress, the catalogue of puzzles and the store links.
// `Game` implements it; the start-up that brings the managers up stays with it in the composition root.
//
// `GameModel()` is `Game::Instance()`: the root manager, made when there is none (as every manager's
// Instance() does); `GameModelExists()` is `Game::Exist()`. Both are defined beside `Game`
// (game/game.cpp), so code here reaches it without including the root's header.
#pragma once

#include <cstdint>
#include <memory>

#include "content/config_manager.h"
#include "core/game_state.h"
#include "engine/containers/shared_string.h"
#include "settings/records/puzzle_pack_info.h"
#include "settings/records/str_pair.h"
#include "settings/records/user_profile.h"

namespace game {

class Prismora;

class IGameModel {
 public:
  virtual ~IGameModel() = default;

  // ---- state ----
  virtual GameState CurrentState() const = 0;
  virtual void SetCurrentState(GameState state) = 0;
  virtual Prismora* CurrentPrismora() const = 0;
  virtual void SetCurrentPrismora(Prismora* prismora) = 0;
  // False while the store could not be read since the start: the stored progress is not known yet.
  virtual bool IsProgressKnown() const = 0;

  // ---- store and rating ----
  virtual void RateGame(int numStars) = 0;
  virtual void OpenTermsAndPrivacyUrl() = 0;

  // ---- progress ----
  virtual const std::shared_ptr<game::UserProgress>& UserProgress() const = 0;
  virtual int NumSolvedPuzzles() = 0;
  // The progress of `puzzleInfo` under `pack` (the puzzle's own packUID when none or empty), or null.
  virtual std::shared_ptr<PuzzleProgress> GetPuzzleProgress(const PrismoraInfo& puzzleInfo,
                                                            const engine::SharedString& pack = {}) const = 0;
  virtual void SaveSolvedPuzzle(const PrismoraInfo& puzzleInfo, uint8_t difficulty,
                                const engine::SharedString& packToSave = {}) = 0;
  // The nested pack's new ad count; 0 when it has no progress record. `adsWatched` is not used.
  virtual int SaveWatchedAds(const engine::SharedString& uid, uint32_t adsWatched) = 0;

  // ---- catalogue ----
  // The configuration manager's pack dictionary itself (empty before its start routine made it).
  virtual const PackInfoDictionary& PackInfoDict() const = 0;
  virtual std::shared_ptr<PrismoraInfo> GetNextNotSolvedPuzzle(const std::shared_ptr<PrismoraInfo>& currentPuzzle,
                                                               bool isUseForAds, bool isUseForBonus) = 0;
  virtual Prismora* LoadAndCreatePuzzle(const std::shared_ptr<PrismoraInfo>& puzzleInfo, uint8_t difficulty,
                                        bool isSelfSolvable, int tutorLock) = 0;
  virtual Prismora* LoadAndCreateSelfSolvable(const StrPair& strPair) = 0;
  virtual Prismora* LoadAndCreateTutorPuzzle(const StrPair& sPair, int tutorLock) = 0;
};

// The root manager; made when there is none.
IGameModel& GameModel();
// True while a live root manager is registered.
bool GameModelExists();

}  // namespace game
