// Sharing the solved puzzle's picture: a 512 x 512 RGB PNG "shared img.png" in the cache folder, from the
// dedicated camera, handed to the share sheet.
#include "fx/screen_shoot_maker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/file_io.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/sdl_platform.h"
#include "engine/platform/share.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/testing/headless_harness.h"
#include "fx/camera_gradient_background.h"

namespace {

// Takes the place of the system's share sheet and notes each file it is handed. The list belongs
// to the test's Shot, because the backend itself is given away to the Share service.
struct ShareRecorder : engine::Share::Backend {
  std::vector<std::filesystem::path>* shared;
  explicit ShareRecorder(std::vector<std::filesystem::path>* into) : shared(into) {}
  engine::Result<std::filesystem::path> ShareFile(const std::filesystem::path& file) override {
    shared->push_back(file);
    return std::filesystem::path();
  }
};

// Width, height, bit depth and colour type from a PNG's header chunk.
struct PngHeader {
  uint32_t width = 0, height = 0;
  // -1 is not a PNG colour type, so a file that could not be read fails the check instead of
  // passing as type 0.
  int bitDepth = 0, colorType = -1;
};
PngHeader ReadPngHeader(const std::filesystem::path& file) {
  engine::Result<std::vector<uint8_t>> read = engine::ReadWholeFile(file);
  PngHeader header;
  // The last byte read below is at index 25, so at least 26 are needed. A missing or shorter file
  // gives the default header.
  if (!read.Ok() || read->size() < 26) return header;
  // PNG stores its numbers with the highest byte first: 00 00 02 00 is 2 x 256 = 512.
  auto be32 = [&](size_t at) {
    return (uint32_t{(*read)[at]} << 24) | (uint32_t{(*read)[at + 1]} << 16) | (uint32_t{(*read)[at + 2]} << 8) |
           (*read)[at + 3];
  };
  // The header's data starts at byte 16, after the 8-byte signature and the chunk's 4-byte length
  // and 4-byte type.
  header.width = be32(16);
  header.height = be32(20);
  header.bitDepth = (*read)[24];
  header.colorType = (*read)[25];
  return header;
}

// A scene of two cameras: the main one, and the maker's own, hidden, on a square of `color` 10 units in
// front of it.
struct Shot {
  explicit Shot(engine::HeadlessHarness& harness, engine::Color color = engine::Color::Red()) {
    engine::Engine& engine = harness.GetEngine();
    // The backend keeps the address of `shared`, so a Shot must stay where it was made and not be
    // copied or moved.
    engine.Service<engine::Share>().SetBackend(std::make_unique<ShareRecorder>(&shared));
    engine::GameObject& main = engine.CreateObject("Main Camera");
    main.SetTag("MainCamera");
    main.AddComponent<engine::Camera>().SetBackgroundColor(engine::Color::Blue());

    engine::GameObject& square = engine.CreateObject("Square");
    square.GetTransform().SetPosition({0, 0, 0});
    // The same colour at top and bottom makes the gradient a plain square, reaching 1 unit to each
    // side of its middle.
    square.AddComponent<engine::MeshFilter>().SetMesh(
        game::CameraGradientBackground::MakeGradientMesh(1, 1, color, color));
    square.AddComponent<engine::MeshRenderer>().SetSharedMaterial(
        std::make_shared<engine::Material>(engine::Shader::Find("vertex_color")));
    square.SetLayer(3);

    engine::GameObject& camObject = engine.CreateObject("ShareCamera");
    camObject.GetTransform().SetPosition({0, 0, -10});
    engine::Camera& cam = camObject.AddComponent<engine::Camera>();
    cam.SetOrthographic(true);
    cam.SetOrthographicSize(2);
    // Black here and blue on the main camera, so a picture's background tells which of the two
    // drew it.
    cam.SetBackgroundColor(engine::Color::Black());
    // Starts hidden; the maker has to show it for the shot and hide it again.
    camObject.SetActive(false);
    // The main camera looks elsewhere and draws nothing of layer 3.
    main.GetComponent<engine::Camera>()->SetCullingMask(~(1u << 3));

    maker = &engine.CreateObject("ScreenShootMaker").AddComponent<game::ScreenShootMaker>();
    maker->Cam = &cam;
  }

  std::vector<std::filesystem::path> shared;
  game::ScreenShootMaker* maker = nullptr;
};

TEST(ScreenShoot, WritesA512SquareRgbPngInTheCacheAndSharesIt) {
  engine::HeadlessHarness harness;
  Shot shot(harness);
  const std::filesystem::path expected =
      harness.GetEngine().Service<engine::DataFolders>().TemporaryCachePath() / "shared img.png";
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    // The file of the round before is removed, so the header read below can only come from this
    // round's picture.
    std::filesystem::remove(expected);
    // Starting the routine only runs it up to its wait; the picture is taken and shared while the
    // next frame is stepped.
    shot.maker->StartRoutine(shot.maker->TakeScreenshootAndShare());
    EXPECT_TRUE(shot.shared.size() == static_cast<size_t>(n - 1)) << "not before the end of the frame";
    harness.StepFrame();
    ASSERT_EQ(shot.shared.size(), static_cast<size_t>(n));
    EXPECT_EQ(shot.shared.back(), expected) << "every share writes the same file";
    const PngHeader header = ReadPngHeader(expected);
    EXPECT_EQ(header.width, 512u);
    EXPECT_EQ(header.height, 512u);
    EXPECT_EQ(header.bitDepth, 8);
    EXPECT_EQ(header.colorType, 2) << "RGB without alpha";
    EXPECT_FALSE(shot.maker->Cam->GetGameObject().IsActiveSelf()) << "the camera is hidden again";
    // A texture left set here would make the camera go on drawing into it the next time it is
    // shown.
    EXPECT_EQ(shot.maker->Cam->TargetTexture(), nullptr);
  }
}

TEST(ScreenShoot, WithoutACameraNothingIsShared) {
  engine::HeadlessHarness harness;
  Shot shot(harness);
  shot.maker->Cam = nullptr;
  shot.maker->StartRoutine(shot.maker->TakeScreenshootAndShare());
  // The same single frame that is enough for a share in the test above.
  harness.StepFrame();
  EXPECT_TRUE(shot.shared.empty());
}

// With a real GL context (offscreen EGL or Xvfb): the picture is what the maker's camera sees.
TEST(ScreenShoot, ThePictureShowsWhatItsOwnCameraSees) {
  // A real context compiles real shaders, so they are looked up in the source tree.
  engine::Shader::SetSearchPaths({std::string(PRISMORA_SOURCE_DIR) + "/assets/shaders"});
  const char* display = std::getenv("DISPLAY");
  const bool x11 = display && *display;
  // SDL reads this variable when its video part starts, so it has to be set before the platform is
  // created. An empty DISPLAY counts as none.
  setenv("SDL_VIDEODRIVER", x11 ? "x11" : "offscreen", 1);
  auto created =
      engine::SdlPlatform::Create({.width = 270, .height = 480, .resizable = false, .vsync = false, .hidden = !x11});
  if (!created) GTEST_SKIP() << "no OpenGL ES context: " << created.Error();
  auto window = std::move(*created);
  // The harness takes over the real window as its inner platform, so its frames are drawn by the
  // GL context.
  engine::HeadlessHarness harness({.screenSize = {270, 480}, .inner = std::move(window)});
  Shot shot(harness);
  harness.StepFrame();
  shot.maker->StartRoutine(shot.maker->TakeScreenshootAndShare());
  harness.StepFrame();
  // Stops the test here when nothing was shared, because shared[0] is read next.
  ASSERT_EQ(shot.shared.size(), 1u);
  std::shared_ptr<engine::Texture2D> picture = engine::Texture2D::LoadFromFile(shot.shared[0].string());
  ASSERT_NE(picture, nullptr);
  // The square spans half the view (1 of a half height of 2): red in the middle, black around it.
  const engine::Color32 centre = picture->GetPixel(256, 256);
  EXPECT_GT(centre.r, 200);
  EXPECT_LT(centre.b, 50);
  // 256 pixels show 2 units, so the square fills pixels 128 to 384. This one is 236 pixels from
  // the middle, about 1.8 units, well outside it.
  const engine::Color32 corner = picture->GetPixel(20, 20);
  EXPECT_LT(corner.r, 50);
  EXPECT_LT(corner.b, 50) << "the main camera's blue is not in the picture";
}

}  // namespace
