// GameState: where the scene flow is. LOADING from the start of the run until the menu first shows; the
// main scene controller moves it between MENU, PUZZLE and RESULT.
#pragma once

#include <string_view>

namespace game {

enum class GameState : int { LOADING = 0, MENU = 1, PUZZLE = 2, RESULT = 3 };

// "LOADING", "MENU", "PUZZLE", "RESULT"; "UNKNOWN" for any other value.
constexpr std::string_view GameStateName(GameState state) {
  switch (state) {
    case GameState::LOADING:
      return "LOADING";
    case GameState::MENU:
      return "MENU";
    case GameState::PUZZLE:
      return "PUZZLE";
    case GameState::RESULT:
      return "RESULT";
  }
  return "UNKNOWN";
}

}  // namespace game
