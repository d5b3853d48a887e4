// Visibility callbacks: a renderer reports coming into some camera's view and leaving every view,
// once per change, in a headless engine stepped frame by frame.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/render/mesh_filter.h"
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

// Renderers under one parent are culled as a group first; each must come out as a renderer of its own
// would. Two copies of a rotated, scaled grid of pieces: one under a single parent (one group), one with a
// parent per piece (each culled alone), the same in the world; the main camera looks at the grid from
// places where it is wholly in view, wholly out of it, and across each edge.
TEST(GroupCulling, EachPieceComesOutAsItWouldAlone) {
  engine::Engine engine;
  engine::Camera& camera = AddMainCamera(engine);
  const auto material = TestMaterial();
  const glm::quat turn = glm::angleAxis(0.6f, glm::normalize(glm::vec3(1, 2, 0.5f)));
  engine::GameObject& root = engine.CreateObject("Group");
  root.GetTransform().SetRotation(turn);
  root.GetTransform().SetLocalScale({1.5f, 0.8f, 1.2f});
  std::vector<engine::MeshRenderer*> grouped, alone;
  for (int i = 0; i < 400; ++i) {
    const int row = i / 20, column = i % 20;
    const glm::vec3 local{static_cast<float>(column) - 9.5f, static_cast<float>(row) - 9.5f,
                          static_cast<float>(i % 3) * 0.7f};
    const glm::quat spin = glm::angleAxis(0.1f * static_cast<float>(i), glm::vec3(0, 0, 1));
    engine::MeshRenderer& a = AddRenderer(engine, "Piece", Triangle(), material, local, &root.GetTransform());
    a.GetTransform().SetLocalRotation(spin);
    grouped.push_back(&a);
  }
  for (int i = 0; i < 400; ++i) {
    // Its own parent, placed as the group's root is: the same world matrix, culled on its own.
    engine::GameObject& holder = engine.CreateObject("Holder");
    holder.GetTransform().SetRotation(turn);
    holder.GetTransform().SetLocalScale({1.5f, 0.8f, 1.2f});
    const engine::Transform& twin = grouped[static_cast<size_t>(i)]->GetTransform();
    engine::MeshRenderer& b =
        AddRenderer(engine, "Alone", Triangle(), material, twin.LocalPosition(), &holder.GetTransform());
    b.GetTransform().SetLocalRotation(twin.LocalRotation());
    alone.push_back(&b);
  }
  const glm::vec3 places[] = {{0, 0, -60},  {0, 0, -10},  {200, 0, -10}, {12, 0, -10}, {-12, 3, -10},
                              {0, 14, -10}, {0, -14, -6}, {0, 0, 30},    {5, 5, 2}};
  int seen = 0, hidden = 0;
  for (const glm::vec3& place : places) {
    SCOPED_TRACE(place.x);
    camera.GetTransform().SetPosition(place);
    engine.Step(1.0 / 60.0);
    for (size_t i = 0; i < grouped.size(); ++i) {
      ASSERT_EQ(grouped[i]->IsVisible(), alone[i]->IsVisible()) << "piece " << i;
      (grouped[i]->IsVisible() ? seen : hidden) += 1;
    }
  }
  EXPECT_GT(seen, 400);  // both answers came up often
  EXPECT_GT(hidden, 400);
}

// A group's culling keeps what it read of its members between frames; each kind of change to a member
// that culling reads is seen in the next frame, in either direction.
TEST(GroupCulling, AKeptGroupSeesEveryChangeOfAMember) {
  struct Case {
    const char* name;
    bool seenBefore;  // the member's state before the change
    void (*change)(engine::Engine&, engine::MeshRenderer& member, engine::Transform& far);
  };
  const Case cases[] = {
      {"moved out", true,
       [](engine::Engine&, engine::MeshRenderer& m, engine::Transform&) {
         m.GetTransform().SetLocalPosition({500, 0, 0});
       }},
      {"grown into view", false,
       [](engine::Engine&, engine::MeshRenderer& m, engine::Transform&) {
         m.GetTransform().SetLocalScale(glm::vec3(200));
       }},
      {"layer not drawn", true,
       [](engine::Engine&, engine::MeshRenderer& m, engine::Transform&) { m.GetGameObject().SetLayer(5); }},
      {"mesh emptied", true,
       [](engine::Engine&, engine::MeshRenderer& m, engine::Transform&) {
         m.GetGameObject().GetComponent<engine::MeshFilter>()->SetMesh(std::make_shared<engine::Mesh>());
       }},
      {"mesh moved", true,
       [](engine::Engine&, engine::MeshRenderer& m, engine::Transform&) {
         m.GetGameObject().GetComponent<engine::MeshFilter>()->GetMesh()->SetVertices(
             {{400, 0, 0}, {401, 0, 0}, {400, 1, 0}});
       }},
      {"filter destroyed", true,
       [](engine::Engine& e, engine::MeshRenderer& m, engine::Transform&) {
         e.DestroyImmediate(*m.GetGameObject().GetComponent<engine::MeshFilter>());
       }},
      {"object deactivated", true,
       [](engine::Engine&, engine::MeshRenderer& m, engine::Transform&) { m.GetGameObject().SetActive(false); }},
      {"moved under another parent", true,
       [](engine::Engine&, engine::MeshRenderer& m, engine::Transform& far) {
         m.GetTransform().SetParent(&far, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine engine;
    engine::Camera& camera = AddMainCamera(engine);
    camera.SetCullingMask(~(1u << 5));
    engine::GameObject& root = engine.CreateObject("Group");
    engine::GameObject& far = engine.CreateObject("Far");
    far.GetTransform().SetPosition({0, 0, -500});
    std::vector<engine::MeshRenderer*> members;
    members.reserve(40);
    for (int i = 0; i < 40; ++i) {
      const int column = i % 8, row = i / 8;
      const glm::vec3 at{static_cast<float>(column) - 4.0f, static_cast<float>(row) - 2.0f, 0.0f};
      members.push_back(&AddRenderer(engine, "Piece", Triangle(), TestMaterial(), at, &root.GetTransform()));
    }
    engine::MeshRenderer& member = *members[13];
    if (!c.seenBefore) {
      member.GetTransform().SetLocalPosition({40, 0, 0});  // beyond the view's edge, as a small triangle
      member.GetTransform().SetLocalScale(glm::vec3(0.01f));
    }
    for (int frame = 0; frame < 3; ++frame) {
      root.GetTransform().Rotate(glm::vec3(0, 0, 5), engine::Space::World);  // only turns: kept
      engine.Step(1.0 / 60.0);
    }
    ASSERT_EQ(member.IsVisible(), c.seenBefore);
    ASSERT_TRUE(members[12]->IsVisible());
    c.change(engine, member, far.GetTransform());
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(member.IsVisible(), !c.seenBefore);
    EXPECT_TRUE(members[12]->IsVisible()) << "the others are kept as they were";
  }
}
