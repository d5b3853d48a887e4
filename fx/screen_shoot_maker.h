// ScreenShootMaker: shares a picture of the solved puzzle.
//
// `Cam` is a camera of its own, framed on the puzzle and kept hidden except while it takes the picture,
// so the picture shows what `Cam` sees whatever the main camera shows at the time. At the end of the
// frame the share starts in, `Cam` renders once into an off-screen 512 x 512 target (24-bit depth, 8
// samples), its pixels are read into an 8-bit RGB image without alpha, and the image is written as a PNG
// to "shared img.png" in the temporary cache folder (each share replaces the last), which then goes to
// the platform's share sheet (engine/platform/share.h; on desktop the picture is saved in the Pictures
// folder, the log says where and the folder opens). A file that cannot be written is logged and not
// shared. The result panel's share button runs the routine.
#pragma once

#include <filesystem>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/camera.h"

namespace game {

class ScreenShootMaker : public engine::Component {
 public:
  static constexpr int kSize = 512;                           // pixels across and down
  static constexpr const char* kFileName = "shared img.png";  // in the temporary cache folder

  engine::Ref<engine::Camera> Cam;  // set in the template

  // The routine that takes the picture and shares it; run it on any component (the result panel's).
  engine::Routine TakeScreenshootAndShare();

  // Where the picture is written.
  std::filesystem::path SharedImagePath() const;

 private:
  static engine::Routine ShareRoutine(engine::Ref<ScreenShootMaker> self);
  // Renders Cam once and writes the PNG; false when there is no camera or the file was not written.
  bool WritePicture(const std::filesystem::path& file);
};

}  // namespace game
