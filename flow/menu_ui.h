// MenuUI: the menu screen. It holds the gallery of packs, a settings button and, when the settings allow
// it (`showPlayInMenu`), a Play button that starts the next unsolved puzzle of the catalogue (ad-gated
// puzzles left out, open bonus puzzles included) at the current difficulty, without the flying thumbnail,
// stored under its own pack. Show and Hide switch the screen and its settings button together.
#pragma once

#include <functional>
#include <memory>

#include "core/daily_puzzle.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "settings/records/puzzle_pack_info.h"
#include "ui/menu_screen.h"
#include "ui/puzzle_button_view.h"

namespace game {

class PuzzleButtonView;
class PuzzlesGaleryView;

class MenuUI : public engine::Component, public IMenuScreen {
 public:
  engine::Ref<game::PuzzlesGaleryView> Gallery;  // set in the scene
  engine::Ref<engine::Button> SettingsButton;    // set in the scene
  engine::Ref<engine::Button> PlayButton;        // set in the scene

  void Init(const PuzzleButtonClickCallback& clickCallback);
  void Show() override;
  void Hide() override;
  // The gallery's running number of the puzzle, -1 when unknown.
  int GetPuzzleLevelNum(const std::string& packUID, const std::string& puzzleUID) const;
  // The gallery button of the puzzle, or null.
  PuzzleButtonView* GetNextPuzzleButtonView(const PrismoraInfo& puzzleInfo) const;
  void OnPlayButtonClick();
  // Opens today's puzzle at the day's difficulty (the gallery's daily tile).
  static void OpenDailyPuzzle(const DailyEntry& entry);
};

}  // namespace game
