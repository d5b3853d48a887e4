// Visibility callbacks: a renderer reports coming into some camera's view and leaving every view,
// once per change, in a headless engine stepped frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/visibility_receiver.h"
#include "render_support.h"

namespace {

using namespace render_test;

// Writes each callback to a vector held by the test, so the order of reports can be compared and
// stays readable after the component is destroyed.
class Probe : public engine::Component, public engine::VisibilityReceiver {
 public:
  // Must be set before the first frame, because both callbacks write through it.
  std::vector<bool>* reports = nullptr;
  void OnBecameVisible() override { reports->push_back(true); }
  void OnBecameInvisible() override { reports->push_back(false); }
};

struct Visibility : ::testing::Test {
  engine::Engine engine;
  engine::Camera* camera = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  std::vector<bool> reports;
  void SetUp() override {
    camera = &AddMainCamera(engine);
    renderer = &AddRenderer(engine, "Probe", Triangle(), TestMaterial(), {0, 0, 0});
    renderer->GetGameObject().AddComponent<Probe>().reports = &reports;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60.0);
  }
};

TEST_F(Visibility, ReportsEachChangeOnce) {
  Step(3);
  EXPECT_EQ(reports, (std::vector<bool>{true}));
  EXPECT_TRUE(renderer->IsVisible());
  // x = 100 is far outside the half width of about 3.2. Three frames out of view must still give a
  // single report.
  renderer->GetTransform().SetPosition({100, 0, 0});
  Step(3);
  EXPECT_EQ(reports, (std::vector<bool>{true, false}));
  EXPECT_FALSE(renderer->IsVisible());
  // The triangle spans y from 5.0 to 6.0, so it is only partly in view, and that counts as
  // visible.
  renderer->GetTransform().SetPosition({0, 5.5f, 0});  // the top edge of the view at that depth is ~5.77
  Step();
  EXPECT_EQ(reports, (std::vector<bool>{true, false, true}));
}

TEST_F(Visibility, OneCameraOfSeveralIsEnough) {
  engine::GameObject& side = engine.CreateObject("Side Camera");
  side.GetTransform().SetPosition({100, 0, -10});
  engine::Camera& sideCamera = side.AddComponent<engine::Camera>();
  Step();
  // One view is left and another entered between two frames, so the renderer stays visible overall
  // and nothing is reported.
  renderer->GetTransform().SetPosition({100, 0, 0});  // out of the main view, into the side one
  Step(2);
  EXPECT_EQ(reports, (std::vector<bool>{true}));
  sideCamera.SetEnabled(false);
  Step();
  EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

TEST_F(Visibility, CullingMaskAndDisablingCount) {
  Step();
  renderer->GetGameObject().SetLayer(3);
  // The triangle has not moved; taking its layer out of the only camera's mask is enough to count
  // as leaving.
  camera->SetCullingMask(~(1u << 3));
  Step();
  EXPECT_EQ(reports, (std::vector<bool>{true, false}));
  camera->SetCullingMask(~0u);
  Step();
  renderer->SetEnabled(false);
  Step();
  EXPECT_EQ(reports, (std::vector<bool>{true, false, true, false}));
  renderer->SetEnabled(true);
  Step();
  EXPECT_EQ(reports, (std::vector<bool>{true, false, true, false, true}));
}

TEST_F(Visibility, DestroyingTheObjectReportsNothingAfterwards) {
  Step();
  // Destruction is not reported as leaving: the list still ends with true.
  engine::Destroy(renderer->GetGameObject());
  Step(2);
  EXPECT_EQ(reports, (std::vector<bool>{true}));
}

}  // namespace
