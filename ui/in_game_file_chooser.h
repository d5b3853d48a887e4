// The in-game file chooser as the file chooser's fallback (engine/platform/file_chooser.h): the
// FileChooserPanel (ui/file_chooser_panel.h) over whatever is on screen, started in the Pictures folder.
// It cannot choose without a folder to show (no Pictures folder and no home) or before the interface
// is up; then the chooser says so.
#pragma once

#include <memory>

#include "engine/platform/file_chooser.h"

namespace game {

std::unique_ptr<engine::FileChooser::Backend> MakeInGameFileChooser();

}  // namespace game
