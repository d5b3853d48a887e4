// Camera conversions against hand-computed values: screen <-> world for perspective and orthographic
// cameras, rays, and the projection's handedness (world +x must land on the right of the screen).
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/math/euler.h"

namespace {

using engine::Camera;

// Half the view's height at distance 1 for a vertical field of view of 60 degrees, which the
// perspective cases expect of a camera whose field of view is not set.
constexpr float kTan30 = 0.57735027f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A portrait screen and a camera at z = -10 looking along +z. Without rotation, a point at screen
// depth d therefore lies at world z = d - 10.
struct CameraFixture : ::testing::Test {
  engine::Engine engine;
  Camera* camera = nullptr;
  void SetUp() override {
    engine.GetInput().SetScreenSize({1080, 1920});
    engine::GameObject& object = engine.CreateObject("Main Camera");
    object.SetTag("MainCamera");
    object.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    camera = &object.AddComponent<Camera>();
  }
};

// One row of the table. In screen, x and y are pixels from the bottom left corner and z is the
// distance in front of the camera, in world units.
struct ScreenCase {
  const char* name;
  bool orthographic;
  glm::vec3 cameraEuler;
  glm::vec3 screen;
  glm::vec3 world;
};

class ScreenToWorld : public CameraFixture, public ::testing::WithParamInterface<ScreenCase> {};

// Checks both directions from the same row. The way back is measured in pixels, and at depth 10
// one world unit is about 166 of them, so rounding shows up larger there and the tolerance is
// wider.
TEST_P(ScreenToWorld, MapsScreenPointsAndBack) {
  const ScreenCase& c = GetParam();
  camera->SetOrthographic(c.orthographic);
  camera->GetTransform().SetRotation(engine::Euler(c.cameraEuler));
  ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world);
  ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 2e-2f);
}

const float kAspect = 1080.0f / 1920.0f;
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenToWorld,
    ::testing::Values(
        ScreenCase{"centre_perspective", false, {0, 0, 0}, {540, 960, 10}, {0, 0, 0}},
        ScreenCase{
            "top_right_perspective", false, {0, 0, 0}, {1080, 1920, 10}, {10 * kTan30 * kAspect, 10 * kTan30, 0}},
        ScreenCase{"bottom_left_perspective", false, {0, 0, 0}, {0, 0, 20}, {-20 * kTan30 * kAspect, -20 * kTan30, 10}},
        ScreenCase{"centre_orthographic", false, {0, 0, 0}, {540, 960, 4}, {0, 0, -6}},
        ScreenCase{"top_right_orthographic", true, {0, 0, 0}, {1080, 1920, 3}, {5 * kAspect, 5, -7}},
        ScreenCase{"bottom_left_orthographic", true, {0, 0, 0}, {0, 0, 10}, {-5 * kAspect, -5, 0}},
        // Turned 90 degrees about y the camera looks along world +x, and its right is world -z.
        ScreenCase{"turned_perspective_centre", false, {0, 90, 0}, {540, 960, 10}, {10, 0, -10}},
        ScreenCase{"turned_orthographic_right_edge", true, {0, 90, 0}, {1080, 960, 2}, {2, 0, -10 - 5 * kAspect}}),
    [](const ::testing::TestParamInfo<ScreenCase>& test) { return std::string(test.param.name); });

TEST_F(CameraFixture, ProjectionKeepsTheLeftHandedWorldTheRightWayRound) {
  for (bool orthographic : {false, true}) {
    camera->SetOrthographic(orthographic);
    const glm::mat4 vp = camera->ViewProjectionMatrix();
    // Dividing by w turns clip coordinates into the -1 to 1 range. In perspective w grows with
    // distance, so the comparisons below would mean little without it.
    auto ndc = [&](glm::vec3 p) {
      const glm::vec4 clip = vp * glm::vec4(p, 1.0f);
      return glm::vec3(clip) / clip.w;
    };
    EXPECT_GT(ndc({1, 0, 0}).x, 0.0f) << "world +x is on the right";
    EXPECT_GT(ndc({0, 1, 0}).y, 0.0f) << "world +y is up";
    // The two points are 5 and 15 units in front of the camera, so both are in view and the depths
    // can be compared.
    EXPECT_LT(ndc({0, 0, -5}).z, ndc({0, 0, 5}).z) << "nearer points have smaller depth";
    // The matrix and WorldToScreenPoint agree.
    const glm::vec3 p{1.5f, -2.0f, 3.0f};
    const glm::vec3 screen = camera->WorldToScreenPoint(p);
    // Maps -1..1 to 0..1080 pixels: an x of 0 becomes 540, the middle of the screen.
    EXPECT_NEAR((ndc(p).x + 1) * 0.5f * 1080, screen.x, 0.05f);
    EXPECT_NEAR((ndc(p).y + 1) * 0.5f * 1920, screen.y, 0.05f);
  }
}

TEST_F(CameraFixture, RaysStartOnTheNearPlaneAndPassThroughTheScreenPoint) {
  const engine::Ray centre = camera->ScreenPointToRay({540, 960});
  ExpectNear(centre.origin, {0, 0, -10 + camera->NearClipPlane()});
  ExpectNear(centre.direction, {0, 0, 1});
  const engine::Ray corner = camera->ScreenPointToRay({1080, 1920});
  const glm::vec3 atDepth10 = camera->ScreenToWorldPoint({1080, 1920, 10});
  // The ray starts on the near plane and not at the camera, so the distance is measured from its
  // origin. The dot product gives that distance only because the direction has length 1.
  const float along = glm::dot(atDepth10 - corner.origin, corner.direction);
  ExpectNear(corner.GetPoint(along), atDepth10);

  camera->SetOrthographic(true);
  // An orthographic camera's rays all run the same way, and the pixel shifts the origin instead.
  // Here that is the bottom left corner, at x = -2.81 and y = -5.
  const engine::Ray parallel = camera->ScreenPointToRay({0, 0});
  ExpectNear(parallel.direction, {0, 0, 1});
  ExpectNear(parallel.origin, {-5 * kAspect, -5, -10 + camera->NearClipPlane()});
}

// Walks through the order of precedence: a set aspect wins over the target texture, and the
// texture wins over the screen. Resetting returns to the texture's 512 / 256 = 2, not to the
// screen's 0.5625.
TEST_F(CameraFixture, AspectFollowsTheTargetUnlessSet) {
  EXPECT_FLOAT_EQ(camera->Aspect(), kAspect);
  camera->SetTargetTexture(
      std::make_shared<engine::RenderTexture>(engine::RenderTextureDesc{.width = 512, .height = 256}));
  EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
  camera->SetAspect(1.25f);
  EXPECT_FLOAT_EQ(camera->Aspect(), 1.25f);
  camera->ResetAspect();
  EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
}

// A second camera with the same tag does not displace the first. It takes over once the first is
// disabled, and with none left the result is null.
TEST_F(CameraFixture, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::Main(engine), camera);
  engine::GameObject& other = engine.CreateObject("Other");
  other.SetTag("MainCamera");
  Camera& second = other.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(engine), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::Main(engine), &second);
  // Switches off the whole object while its camera component stays enabled, the other way a camera
  // can drop out.
  other.SetActive(false);
  EXPECT_EQ(Camera::Main(engine), nullptr);
}

}  // namespace
