// The UI takes the pointer first; what it does not take reaches the 3D colliders (PointerDispatch).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/pointer_receiver.h"
#include "engine/physics/collider.h"
#include "engine/physics/pointer_dispatch.h"
#include "engine/render/camera.h"
#include "ui_test_support.h"

namespace {

class Recorder : public engine::Component, public engine::PointerReceiver {
 public:
  explicit Recorder(std::vector<std::string>* calls) : calls_(calls) {}
  void OnMouseDown() override { calls_->push_back("3d-down"); }
  void OnMouseUp() override { calls_->push_back("3d-up"); }

 private:
  std::vector<std::string>* calls_;
};

TEST(UiAnd3D, ButtonsOverAColliderTakeThePressAndTheRestGoesThrough) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::GameObject& camera = engine.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.GetTransform().SetPosition({0, 0, -10});
  camera.AddComponent<engine::Camera>();
  std::vector<std::string> calls;
  engine::GameObject& puzzle = engine.CreateObject("Puzzle");
  puzzle.AddComponent<engine::BoxCollider>().SetSize({4, 4, 4});  // covers the middle of the screen
  puzzle.AddComponent<Recorder>(&calls);

  engine::Canvas& canvas = ui_test::MakeCanvas(engine);
  engine::Button& back = ui_test::MakeButton(engine, "Back", &canvas.GetTransform(), {200, 200});
  back.OnClick().Add([&] { calls.push_back("ui-click"); });
  const glm::vec2 centre{540, 960};

  harness.Tap(centre);  // on the button, which lies over the puzzle
  EXPECT_EQ(calls, std::vector<std::string>{"ui-click"});

  calls.clear();
  harness.Tap(centre + glm::vec2(0, 150));  // beside the button, still over the puzzle
  EXPECT_EQ(calls, (std::vector<std::string>{"3d-down", "3d-up"}));

  // A hidden, see-through group no longer stands in the way.
  calls.clear();
  back.GetGameObject().AddComponent<engine::CanvasGroup>().SetBlocksRaycasts(false);
  harness.Tap(centre);
  EXPECT_EQ(calls, (std::vector<std::string>{"3d-down", "3d-up"}));
}

}  // namespace
