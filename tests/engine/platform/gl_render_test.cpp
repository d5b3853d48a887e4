// The renderer on a real OpenGL ES context: SDL's offscreen (EGL) driver with Mesa, no display needed.
// Checks what reaches the pixels: depth testing, off-screen targets with multisampling, material
// properties as uniforms, batching in a real frame, and the window's own events.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/sdl_platform.h"
#include "engine/platform/window_placement.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/texture.h"
#include "engine/testing/temp_dir.h"

namespace {

// Keeps the whole sequence of pause and resume calls, so a test can compare it at once and catch a
// repeated or missing one.
class PauseRecorder : public engine::Component {
 public:
  std::vector<bool> pauses;

 protected:
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

// Gives each test a new engine on a hidden 128 by 256 window, with one shared vertex-colour
// material.
struct GlRender : ::testing::Test {
  std::unique_ptr<engine::Engine> engine;
  // Not owned: the window moves into the engine during SetUp, so this pointer is good only until
  // TearDown resets the engine.
  engine::SdlPlatform* platform = nullptr;
  std::shared_ptr<engine::Material> material;

  void SetUp() override {
    // SDL chooses its video driver when its video part starts, so the variable must be set before
    // Create.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto created = engine::SdlPlatform::Create({.width = 128, .height = 256, .hidden = true});
    // The skip returns from SetUp with the engine still null. TearDown runs all the same, and
    // resetting a null pointer does nothing there.
    if (!created) GTEST_SKIP() << "no OpenGL ES context with the offscreen driver: " << created.Error();
    auto window = std::move(*created);
    // Taken before the move below, after which `window` is null.
    platform = window.get();
    engine = std::make_unique<engine::Engine>(
        engine::EngineDesc{.platform = std::move(window), .clock = engine::Clock::Fixed()});
    // The search paths are static state shared by all tests, which is why TearDown empties them
    // again.
    engine::Shader::SetSearchPaths({PRISMORA_SOURCE_DIR "/assets/shaders"});
    material = std::make_shared<engine::Material>(engine::Shader::Find("vertex_color"), "Colours");
  }
  void TearDown() override {
    engine.reset();
    engine::Shader::ClearCache();  // programs belong to the context that goes now
    engine::Shader::SetSearchPaths({});
  }

  // The tests put the camera at z = -10, where it sees quads at z = 0 and z = 5, so it looks along
  // positive z. The field of view stays at its default, and the pixel arithmetic of the off-screen
  // test depends on that.
  engine::Camera& AddCamera(glm::vec3 position, engine::Color background) {
    engine::GameObject& object = engine->CreateObject("Camera");
    object.SetTag("MainCamera");
    object.GetTransform().SetPosition(position);
    engine::Camera& camera = object.AddComponent<engine::Camera>();
    camera.SetBackgroundColor(background);
    return camera;
  }
  // `half` is half the side: 3 gives a 6 by 6 quad centred on `position`. The four corners have
  // the same colour, so interpolation leaves the quad flat. The quads share the fixture's
  // material, so a property set on it changes them together.
  engine::MeshRenderer& AddQuad(glm::vec3 position, float half, engine::Color color) {
    auto mesh = std::make_shared<engine::Mesh>("Quad");
    mesh->SetVertices({{-half, -half, 0}, {-half, half, 0}, {half, half, 0}, {half, -half, 0}});
    mesh->SetColors({color, color, color, color});
    // Both triangles share the diagonal from corner 0 to corner 2 and run round in the same
    // direction, so face culling treats the two halves alike.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    engine::GameObject& object = engine->CreateObject("Quad");
    object.GetTransform().SetPosition(position);
    object.AddComponent<engine::MeshFilter>().SetMesh(mesh);
    engine::MeshRenderer& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMaterial(material);
    return renderer;
  }
  // Alpha is left out of the comparison, so the fourth number of an expected colour has no effect.
  // The tolerance takes up rounding on the way from float colours to bytes.
  static void ExpectColor(engine::Color32 actual, engine::Color32 expected, int tolerance = 2) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
  }
};

TEST_F(GlRender, EveryShippedShaderCompilesAndLinks) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PRISMORA_SOURCE_DIR "/assets/shaders")) {
    // A shader is counted once, by its .vert file, and the file name without the extension is the
    // name that Find gets.
    if (entry.path().extension() != ".vert") continue;
    auto shader = engine::Shader::Find(entry.path().stem().string());
    // A null shader must end the test, because the next line uses it. A failed Bind does not, so
    // the remaining shaders are still tried.
    ASSERT_NE(shader, nullptr) << entry.path();
    EXPECT_TRUE(shader->Bind()) << entry.path();
    ++count;
  }
  // Without a lower bound, a folder with no .vert files would pass with nothing checked.
  EXPECT_GE(count, 2);
}

TEST_F(GlRender, OffscreenTargetWithDepthAndMultisamplingReadsBack) {
  // The clear colour is blue and the quads are green and red, so one pixel tells which of the
  // three surfaces it shows.
  engine::Camera& camera = AddCamera({0, 0, -10}, {0, 0, 1, 1});
  auto target = std::make_shared<engine::RenderTexture>(
      engine::RenderTextureDesc{.width = 64, .height = 64, .depthBits = 24, .samples = 8});
  camera.SetTargetTexture(target);
  camera.SetEnabled(false);                // drawn only on request, like a capture camera
  AddQuad({0, 0, 0}, 1.0f, {0, 1, 0, 1});  // near, drawn first
  AddQuad({0, 0, 5}, 3.0f, {1, 0, 0, 1});  // far and larger: shows only around the near one
  camera.Render();

  // ReadPixels takes its pixels from the active target, so the texture has to be active first.
  // Setting null afterwards makes the window the target again.
  engine::RenderTexture::SetActive(target.get());
  engine::Texture2D image(64, 64, engine::TextureFormat::RGB24);
  image.ReadPixels(0, 0, 64, 64, 0, 0);
  engine::RenderTexture::SetActive(nullptr);
  ExpectColor(image.GetPixel(32, 32), {0, 255, 0, 255});  // the near quad wins the depth test
  // The far quad (half size 3 at 15 units) around it, the clear colour in the corners.
  const float edge = 32 + 32 * 2.0f / (15 * 0.57735f);
  // 0.57735 is the tangent of 30 degrees, half of a 60 degree view. At 15 units the view reaches
  // 8.66 up from its axis, so a point 2 units aside lies 2 / 8.66 * 32 = 7.4 pixels from the
  // centre, at x = 39. The near quad ends about 5.5 pixels out and the far one about 11, so this
  // pixel is on the far quad alone.
  ExpectColor(image.GetPixel(static_cast<int>(edge), 32), {255, 0, 0, 255});
  ExpectColor(image.GetPixel(1, 62), {0, 0, 255, 255});
  // The 8 samples are a request, and a driver may support fewer, so the check asks only that
  // multisampling is on.
  EXPECT_GT(target->Samples(), 1);
}

TEST_F(GlRender, MaterialPropertiesReachTheShader) {
  engine::Camera& camera = AddCamera({0, 0, -10}, {0, 0, 0, 1});
  camera.SetTargetTexture(
      std::make_shared<engine::RenderTexture>(engine::RenderTextureDesc{.width = 16, .height = 16}));
  // At 10 units the view reaches 5.77 from its axis, so a half size of 5 covers nearly the whole
  // target, and pixel (8, 8) is well inside it.
  AddQuad({0, 0, 0}, 5.0f, {1, 0, 0, 1});
  engine::Texture2D image(16, 16);
  // Draws anew on each call, so the pixel it returns shows the material as it is at that moment.
  auto capture = [&] {
    camera.Render();
    engine::RenderTexture::SetActive(camera.TargetTexture().get());
    image.ReadPixels(0, 0, 16, 16, 0, 0);
    engine::RenderTexture::SetActive(nullptr);
    return image.GetPixel(8, 8);
  };
  ExpectColor(capture(), {255, 0, 0, 255});
  material->SetFloat("_IsGreyScale", 1.0f);
  // The usual weight of red is 0.299, and 0.299 * 255 = 76.2. The other common weight, 0.2126,
  // would give 54 and fail the tolerance.
  ExpectColor(capture(), {76, 76, 76, 255});  // luma of pure red
}

TEST_F(GlRender, AFrameOfFiveThousandPiecesIsOneDrawCallAndShowsInTheWindow) {
  AddCamera({0, 0, -10}, {0, 0, 0, 1});
  auto mesh = std::make_shared<engine::Mesh>("Piece");
  const engine::Color yellow{1, 1, 0, 1};
  mesh->SetVertices({{-0.1f, -0.1f, 0}, {0, 0.1f, 0}, {0.1f, -0.1f, 0}});
  mesh->SetColors({yellow, yellow, yellow});
  mesh->SetTriangles({0, 1, 2});
  engine::GameObject& root = engine->CreateObject("Puzzle");
  // Piece 2525 is in column 25 of row 50, so it sits at x = 2.5 - 2.5 = 0 and y = 5 - 5 = 0, under
  // the window's centre pixel read below. The grid spans about 2.6 by 5.1 units either side of the
  // axis, inside the view's 2.89 by 5.77, so no piece is out of sight and the count of 5000 can be
  // exact.
  for (int i = 0; i < 5000; ++i) {
    engine::GameObject& piece = engine->CreateObject("Piece", &root.GetTransform());
    // NOLINTNEXTLINE(bugprone-integer-division): i / 50 is the row of a grid 50 wide
    piece.GetTransform().SetLocalPosition({(i % 50) * 0.1f - 2.5f, (i / 50) * 0.1f - 5.0f, 0});
    piece.AddComponent<engine::MeshFilter>().SetMesh(mesh);
    piece.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);
  }
  engine->Step(1.0 / 60.0);
  // The counts are checked before RenderFrame draws again below, so they belong to the frame that
  // Step drew.
  const engine::RenderStats& stats = engine->Service<engine::RenderWorld>().FrameStats();
  EXPECT_EQ(stats.drawCalls, 1);
  EXPECT_EQ(stats.batchedRenderers, 5000);
  // Draw once more and read the window's back buffer before the swap.
  engine->Service<engine::RenderWorld>().RenderFrame();
  engine::Texture2D image(128, 256);
  image.ReadPixels(0, 0, 128, 256, 0, 0);
  ExpectColor(image.GetPixel(64, 128), {255, 255, 0, 255});
}

TEST_F(GlRender, WindowEventsBecomePointerKeysAndPause) {
  PauseRecorder& recorder = engine->CreateObject("Recorder").AddComponent<PauseRecorder>();
  std::vector<bool> servicePauses;  // what code without a component hears
  engine->ApplicationPauseEvent().Add([&](bool paused) { servicePauses.push_back(paused); });
  // SDL copies the event into its queue, so the same variable can be pushed twice and changed
  // later.
  auto push = [](SDL_Event event) { SDL_PushEvent(&event); };
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(focus);
  // The repeated loss must add nothing: a second pause would make the recorded list longer than
  // the one expected below.
  push(focus);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = 10;
  press.button.y = 0;
  push(press);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  push(key);
  // One step takes in all four events. The press and the key come after the loss of focus in the
  // queue, yet they still reach the input of this frame.
  engine->Step(1.0 / 60.0);
  const engine::Input& input = engine->GetInput();
  // Must stop the test when it fails, since element 0 is read next.
  ASSERT_EQ(input.PointerEvents().size(), 1u);
  EXPECT_EQ(input.PointerEvents()[0].type, engine::PointerEvent::Down);
  // The position is the middle of the pixel with y turned upwards: 10 + 0.5 = 10.5, and 256 - 0 -
  // 0.5 = 255.5.
  EXPECT_FLOAT_EQ(input.PointerEvents()[0].position.x, 10.5f);
  EXPECT_FLOAT_EQ(input.PointerEvents()[0].position.y, 255.5f) << "top row of the window, y up";
  EXPECT_TRUE(input.WasKeyPressed(engine::Key::Back));
  EXPECT_EQ(input.ScreenSize(), glm::ivec2(128, 256));
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  push(focus);
  engine->Step(1.0 / 60.0);
  EXPECT_EQ(recorder.pauses, (std::vector<bool>{true, false})) << "one pause per loss of focus";
  EXPECT_FALSE(engine->IsApplicationPaused());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  engine->Step(1.0 / 60.0);
  EXPECT_TRUE(engine->IsQuitRequested());
  EXPECT_EQ(recorder.pauses, (std::vector<bool>{true, false, true})) << "closing the window pauses first";
  // The component and the event listener must hear the same changes in the same order.
  EXPECT_EQ(servicePauses, recorder.pauses);
  EXPECT_TRUE(engine->IsApplicationPaused());
}

TEST_F(GlRender, APausedWindowDrawsNothingAndRunsNoFramesUntilItComesBack) {
  PauseRecorder& recorder = engine->CreateObject("Recorder").AddComponent<PauseRecorder>();
  // SDL_Event is a union whose `type` selects the member in use. With the default of 0, a mouse
  // motion stays all zero apart from its type.
  auto push = [](Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event event{};
    event.type = type;
    event.window.event = windowEvent;
    SDL_PushEvent(&event);
  };
  engine->Step(1.0 / 60.0);
  EXPECT_EQ(platform->FramesPresented(), 1);
  // The step that receives the loss must already draw nothing, and the step after it too, so the
  // count stays at 1.
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  engine->Step(1.0 / 60.0);
  engine->Step(1.0 / 60.0);
  EXPECT_TRUE(engine->IsApplicationPaused());
  EXPECT_EQ(platform->FramesPresented(), 1) << "a paused window draws nothing";
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED);
  // The first step repaints for the exposure. The second shows that the exposure is then used up,
  // as the count goes from 1 to 2 and not to 3.
  engine->Step(1.0 / 60.0);
  engine->Step(1.0 / 60.0);
  EXPECT_EQ(platform->FramesPresented(), 2) << "uncovered, it is painted once";

  // Run lets no frame run while paused: pointer motion over the window is dropped, and the first frame
  // comes with the focus, which the other thread gives only after Run has begun waiting.
  push(SDL_MOUSEMOTION);
  // Read after the paused steps, so the comparison below counts only the frames of Run.
  const int64_t framesBefore = engine->GetClock().FrameCount();
  std::atomic<bool> focusGiven = false;
  // SDL allows events to be pushed from another thread, so the focus can arrive while this thread
  // is inside Run.
  std::thread giver([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    focusGiven = true;
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  });
  EXPECT_EQ(engine->Run(1), 1);
  giver.join();
  EXPECT_TRUE(focusGiven);
  EXPECT_EQ(engine->GetClock().FrameCount(), framesBefore + 1);
  EXPECT_TRUE(engine->GetInput().PointerEvents().empty()) << "the motion in the background was dropped";
  EXPECT_FALSE(engine->IsApplicationPaused());
  EXPECT_EQ(recorder.pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(platform->FramesPresented(), 3) << "back in front, it draws again";
}

// Makes its own window and not the fixture's, because it needs a placement file and a window that
// is not asked to be hidden.
TEST(GlWindow, FullScreenAndBackKeepsTheWindowedSizeApartAndStoresIt) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // Declared before the engine and so destroyed after it: the folder still exists while the window
  // closes.
  const engine::testing::TempDir folder("prismora-window");
  const std::filesystem::path placement = folder.Path() / "window.txt";
  auto created = engine::SdlPlatform::Create({.placementFile = placement.string(), .width = 160, .height = 240});
  if (!created) GTEST_SKIP() << "no OpenGL ES context with the offscreen driver: " << created.Error();
  auto window = std::move(*created);
  engine::SdlPlatform* platform = window.get();
  engine::Engine engine(engine::EngineDesc{.platform = std::move(window), .clock = engine::Clock::Fixed()});
  engine.Step(1.0 / 60.0);
  // The platform's window is found through the OpenGL context that is current on this thread.
  SDL_Window* sdl = SDL_GL_GetCurrentWindow();
  ASSERT_NE(sdl, nullptr);
  // Differs from the 160 by 240 of the creation, so a stored 200 can only come from this resize.
  // The step that follows lets the platform see it before full screen begins.
  SDL_SetWindowSize(sdl, 200, 300);  // the player resizes the window
  engine.Step(1.0 / 60.0);
  // The second round shows that the windowed size outlasts a return from full screen and is not
  // replaced on the way.
  for (int round = 0; round < 2; ++round) {
    platform->SetFullscreen(true);
    engine.Step(1.0 / 60.0);
    ASSERT_TRUE(platform->IsFullscreen());
    platform->SavePlacement();
    // A missing or unreadable placement gives the default rectangle, so the check fails without
    // reading an empty optional.
    EXPECT_EQ(engine::ReadWindowPlacement(placement).value_or(engine::WindowRect{}).width, 200)
        << "the windowed size is stored, not the full-screen one";
    platform->SetFullscreen(false);
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(platform->DrawableSize(), glm::ivec2(200, 300)) << "back at the windowed size, round " << round;
    EXPECT_EQ(engine.GetInput().ScreenSize(), glm::ivec2(200, 300)) << "and the frame is drawn for it";
  }
  const std::optional<engine::WindowRect> stored = engine::ReadWindowPlacement(placement);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->height, 300);
}

// Files dropped onto the window reach the platform's queue: a drop of several gives its first only;
// a file dropped on its own (no begin and complete around it) is a drop of its own.
TEST_F(GlRender, DroppedFilesReachTheQueueOneADrop) {
  // SDL's drop events carry a string from SDL's own allocator, which the receiver frees with
  // SDL_free. A literal must therefore be copied before it is pushed.
  auto push = [](Uint32 type, const char* file) {
    SDL_Event event{};
    event.type = type;
    event.drop.file = file != nullptr ? SDL_strdup(file) : nullptr;
    event.drop.windowID = 0;
    // A failed ASSERT leaves only this lambda, not the test. It compiles here because the lambda
    // returns void.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  };
  push(SDL_DROPBEGIN, nullptr);
  push(SDL_DROPFILE, "/pictures/first.png");
  push(SDL_DROPFILE, "/pictures/second.png");
  push(SDL_DROPCOMPLETE, nullptr);
  push(SDL_DROPFILE, "/pictures/alone.jpg");
  // The Cyrillic name checks that UTF-8 survives the way through the path and back.
  push(SDL_DROPFILE, "/pictures/фото.prismora");
  push(SDL_DROPTEXT, "some text");
  EXPECT_FALSE(platform->TakeDroppedFile().has_value()) << "nothing is taken before the events are polled";
  engine->Step(1.0 / 60.0);
  // Emptying the queue checks the order and also that there is no fourth entry: neither second.png
  // nor the dropped text may appear.
  std::vector<std::string> taken;
  while (std::optional<std::filesystem::path> file = platform->TakeDroppedFile()) taken.push_back(file->string());
  EXPECT_EQ(taken, (std::vector<std::string>{"/pictures/first.png", "/pictures/alone.jpg", "/pictures/фото.prismora"}));
}

}  // namespace
