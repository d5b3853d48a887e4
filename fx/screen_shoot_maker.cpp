/*
 * Takes a picture of what a dedicated camera sees, writes it as a PNG and hands the file to the
 * platform's share service. The public call wraps the component in a Ref and returns a static
 * routine, which waits for the end of the frame, has the picture written and only then shares it.
 */
#include "fx/screen_shoot_maker.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/share.h"
#include "engine/render/texture.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ScreenShootMaker, engine::Field("Cam", &ScreenShootMaker::Cam));

std::filesystem::path ScreenShootMaker::SharedImagePath() const {
  return GetEngine().Service<engine::DataFolders>().TemporaryCachePath() / kFileName;
}

engine::Routine ScreenShootMaker::TakeScreenshootAndShare(std::function<void(const ShareOutcome&)> onShared) {
  // The routine may run on another component and outlive this one, so it gets a Ref to check
  // instead of `this`.
  return ShareRoutine(engine::Ref<ScreenShootMaker>(this), std::move(onShared));
}

engine::Routine ScreenShootMaker::ShareRoutine(engine::Ref<ScreenShootMaker> self,
                                               std::function<void(const ShareOutcome&)> onShared) {
  co_await engine::EndOfFrame{};
  ScreenShootMaker* maker = self.Get();
  // When the component is gone by the end of the frame, the routine ends without calling onShared.
  if (!maker) co_return;
  const std::filesystem::path file = maker->SharedImagePath();
  if (!maker->WritePicture(file)) {
    if (onShared) onShared(engine::Failure("the picture could not be written"));
    co_return;
  }
  const ShareOutcome shared = maker->GetEngine().Service<engine::Share>().ShareFile(file);
  if (onShared) onShared(shared);
}

bool ScreenShootMaker::WritePicture(const std::filesystem::path& file) {
  engine::Camera* cam = Cam.Get();
  if (!cam) {
    engine::Log::Error("ScreenShootMaker has no camera to take the picture with");
    return false;
  }
  auto target = std::make_shared<engine::RenderTexture>(
      engine::RenderTextureDesc{.width = kSize, .height = kSize, .depthBits = 24, .samples = 8});
  engine::GameObject& camObject = cam->GetGameObject();
  camObject.SetActive(true);
  cam->SetTargetTexture(target);
  engine::Texture2D image(kSize, kSize, engine::TextureFormat::RGB24);

  cam->Render();
  // ReadPixels takes its pixels from the active render texture, so the target is made active after
  // the render and before the read.
  engine::RenderTexture::SetActive(target.get());
  image.ReadPixels(0, 0, kSize, kSize, 0, 0);

  // The pixels are in `image` by now, so camera and active slot let go of the target before this
  // function drops its own reference.
  cam->SetTargetTexture(nullptr);
  engine::RenderTexture::SetActive(nullptr);
  target.reset();
  camObject.SetActive(false);

  const std::vector<uint8_t> png = image.EncodeToPNG();
  if (const engine::Status written = engine::WriteFileAtomically(file, std::span<const uint8_t>(png)); !written) {
    engine::Log::Error("The shared picture could not be written to " + file.string() + ": " + written.Error());
    return false;
  }
  return true;
}

}  // namespace game
