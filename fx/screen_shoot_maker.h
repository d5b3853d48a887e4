// ScreenShootMaker: shares a picture of the solved puzzle.
//
// `Cam` is a camera of its own, framed on the puzzle and kept hidden except while it takes the picture,
// so the picture shows what `Cam` sees whatever the main camera shows at the time. At the end of the
// frame the share starts in, `Cam` renders once into an off-screen 512 x 512 target (24-bit depth, 8
// samples), its pixels are read into an 8-bit RGB image without alpha, and the image is written as a PNG
// to "shared img.png" in the temporary cache folder (each share replaces the last), which then goes to
// the platform's share sheet (engine/platform/share.h; on desktop the picture is saved in the Pictures
// folder, the log says where and the folder opens). A file that cannot be written is logged and not
// shared. The routine then reports the outcome to its caller: where the picture went ("" when a share
// sheet took it), or the failure. The result panel's share button runs the routine and tells the player.
#pragma once

#include <filesystem>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/result.h"
#include "engine/core/routine.h"
#include "engine/render/camera.h"

namespace game {

class ScreenShootMaker : public engine::Component {
 public:
  static constexpr int kSize = 512;                           // pixels across and down
  static constexpr const char* kFileName = "shared img.png";  // in the temporary cache folder

  engine::Ref<engine::Camera> Cam;  // set in the template

  // The outcome of a share: where the picture went ("" when handed to a share sheet), or the failure.
  using ShareOutcome = engine::Result<std::filesystem::path>;

  // The routine that takes the picture and shares it; run it on any component (the result panel's).
  // `onShared` (may be empty) gets the outcome.
  engine::Routine TakeScreenshootAndShare(std::function<void(const ShareOutcome&)> onShared = {});

  // Where the picture is written.
  std::filesystem::path SharedImagePath() const;

 private:
  static engine::Routine ShareRoutine(engine::Ref<ScreenShootMaker> self,
                                      std::function<void(const ShareOutcome&)> onShared);
  // Renders Cam once and writes the PNG; false when there is no camera or the file was not written.
  bool WritePicture(const std::filesystem::path& file);
};

}  // namespace game
