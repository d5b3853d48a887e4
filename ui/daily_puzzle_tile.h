// DailyPuzzleTile: today's puzzle at the top of the gallery list.
//
// A card as wide as the pack views under it: "Today's puzzle", the date in the player's language with the
// day's difficulty ("Monday, January 4 · Easy"), and the streak beside them once there is one ("3 days",
// with a check mark once today's is solved: "✓ 3 days").
// A tap opens the day's puzzle at the day's difficulty through `OnOpen` (the menu sets it). The card
// follows the date, the streak and the language while it shows (checked once a second and on each
// show); it hides itself when there is no puzzle of the day. Each change of what it shows is logged:
// "Today's puzzle on the menu: PACK/PUZZLE DIFFICULTY[, solved][, streak N days]".
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/daily_puzzle.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class PuzzlesGaleryView;

class DailyPuzzleTile : public engine::Component {
 public:
  static constexpr float kHeight = 230;

  std::function<void(const DailyEntry&)> OnOpen;
  engine::Ref<engine::Text> Title;
  engine::Ref<engine::Text> DateLine;
  engine::Ref<engine::Text> StreakLabel;
  engine::Ref<engine::Button> OpenButton;
  const PuzzlesGaleryView* Gallery = nullptr;  // whose pack width the card takes

  // Reads the day's puzzle and streak again and shows them.
  void Refresh();
  const std::optional<DailyEntry>& Entry() const { return entry_; }
  const std::string& ShownStreak() const { return shownStreak_; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  std::optional<DailyEntry> entry_;
  std::string shownStreak_;
  std::string logged_;  // what the log last said the tile shows
  double nextCheck_ = 0;
};

// The tile as the first child of `content` (the gallery list's content), in the font of `font` when
// given.
DailyPuzzleTile& BuildDailyPuzzleTile(engine::Engine& engine, engine::Transform& content,
                                      const PuzzlesGaleryView& gallery, const engine::Text* font);

}  // namespace game
