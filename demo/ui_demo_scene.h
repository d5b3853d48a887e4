// The UI gallery scene, "ui-demo" (`prismora --scene ui-demo`): every control of the toolkit in use, with
// its texts in English and Russian (the language button switches them), so a person can look at the
// toolkit and try it: buttons in layout rows (one disabled), a circle with an outline, an interactive
// slider with its value and a read-only progress bar, a panel that fades through its canvas group, text
// samples, and a scrolling list of packs in rows of two with inertia, elastic ends and the mouse wheel.
#pragma once

#include <string_view>

namespace engine {

class SceneManager;

inline constexpr std::string_view kUiDemoScene = "ui-demo";

// Registers the "ui-demo" scene.
void RegisterUiDemoScene(SceneManager& scenes);

}  // namespace engine
