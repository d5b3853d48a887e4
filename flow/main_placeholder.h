// The placeholder of the main scene "Main": a screen that tells the player that the menu is still to
// come. The scene flow (the main scene controller, the menu, the gallery) replaces it.
#pragma once

#include "engine/core/scene.h"

namespace game {

inline constexpr const char* kMainPlaceholderText =
    "Prismora\n\nStart-up done: the menu and the puzzle gallery come with the next version.";

void BuildMainPlaceholder(engine::Scene& scene);

}  // namespace game
