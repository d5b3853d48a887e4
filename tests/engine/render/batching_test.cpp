// Draw lists: culling, sorting and batching, checked on the lists the renderer builds (no GL needed).
#include <gtest/gtest.h>

#include "engine/math/euler.h"
#include "engine/render/render_world.h"
#include "render_support.h"

namespace {

using namespace render_test;

// Gives each test a new engine with one main camera. The same list is passed to every build within
// a test, and the culling test reads its second result from the first command again, so a build
// has to replace the old contents.
struct Batching : ::testing::Test {
  engine::Engine engine;
  engine::Camera* camera = nullptr;
  engine::RenderWorld* world = nullptr;
  engine::DrawList list;
  void SetUp() override {
    camera = &AddMainCamera(engine);
    world = &engine.Service<engine::RenderWorld>();
  }
};

// Checks both halves of batching: that 5000 renderers collapse into one command, and that the
// merged vertices are already in world space, so one draw needs no transform per piece.
TEST_F(Batching, ThousandsOfPiecesWithOneMaterialAreOneDrawCallInWorldSpace) {
  auto material = TestMaterial();
  auto mesh = Triangle(engine::Color::Red());
  engine::GameObject& root = engine.CreateObject("Puzzle");
  // The parent is moved and turned about all three axes, so a piece's local position differs from
  // its world position. Vertices carried only through the local transform would fail the
  // comparison below.
  root.GetTransform().SetPosition({0.5f, -0.25f, 2.0f});
  root.GetTransform().SetRotation(engine::Euler(10.0f, 20.0f, 30.0f));
  std::vector<engine::MeshRenderer*> pieces;
  // The pieces form a grid of 50 columns and 100 rows with seven depths. Piece 1234, for example,
  // is in column 34 and row 24 at depth step 2, which gives the local position (0.5, -1.3, 0.2).
  for (int i = 0; i < 5000; ++i) {
    engine::MeshRenderer& piece =
        // NOLINTNEXTLINE(bugprone-integer-division): i / 50 is the row of a grid 50 wide
        AddRenderer(engine, "Piece", mesh, material, {(i % 50) * 0.05f - 1.2f, (i / 50) * 0.05f - 2.5f, (i % 7) * 0.1f},
                    &root.GetTransform());
    piece.GetTransform().SetLocalEulerAngles({0, 0, float(i % 360)});
    pieces.push_back(&piece);
  }
  world->BuildDrawList(*camera, list);
  // The checks below read commands[0], so the test must stop here if the list is empty.
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].renderers, 5000);
  EXPECT_EQ(list.commands[0].indexCount, 15000u);
  ASSERT_EQ(list.vertices.size(), 15000u);
  // Each piece's vertices are its mesh's, carried through its own world transform, colours kept.
  for (size_t i : {size_t{0}, size_t{1234}, size_t{4999}}) {
    const engine::Transform& t = pieces[i]->GetTransform();
    for (size_t v = 0; v < 3; ++v) {
      // The expected position comes from the piece's own transform, independently of the merged
      // stream. The block of piece i starts at vertex i * 3, which also shows that the sampled
      // pieces lie in creation order.
      const glm::vec3 expected = t.TransformPoint(mesh->Vertices()[v]);
      const glm::vec3 actual = list.vertices[i * 3 + v].position;
      EXPECT_NEAR(actual.x, expected.x, 1e-4f);
      EXPECT_NEAR(actual.y, expected.y, 1e-4f);
      EXPECT_NEAR(actual.z, expected.z, 1e-4f);
      EXPECT_EQ(list.vertices[i * 3 + v].color, (engine::Color32{255, 0, 0, 255}));
    }
    // Batched triangles share no vertices, so index n names vertex n. For piece 1234 the last
    // index is 3704.
    EXPECT_EQ(list.indices[i * 3 + 2], i * 3 + 2);
  }
}

TEST_F(Batching, MaterialsSplitBatchesAndLargeMeshesDrawAlone) {
  auto a = TestMaterial("A");
  auto b = TestMaterial("B");
  // Odd pieces take B and even ones A, so neighbours in creation order never share a material.
  // Without sorting, these six would need six batches.
  for (int i = 0; i < 6; ++i) AddRenderer(engine, "Piece", Triangle(), i % 2 ? b : a, {i * 0.2f, 0, 0});
  engine::MeshRenderer& big = AddRenderer(engine, "Big", BigGrid(), a, {0, 1, 0});
  // A per-renderer copy is a material of its own.
  engine::MeshRenderer& copied = AddRenderer(engine, "Copied", Triangle(), a, {0, -1, 0});
  // Called for its effect, not its result: it gives this renderer its own copy of A, which keeps
  // it out of A's batch.
  copied.GetMaterial();

  world->BuildDrawList(*camera, list);
  int batched = 0, alone = 0;
  for (const engine::DrawCommand& command : list.commands) {
    // A command with a mesh draws that mesh by itself. A null mesh marks a batch, whose vertices
    // are in the list's shared stream.
    if (command.mesh) {
      ++alone;
      EXPECT_EQ(command.mesh, big.GetComponent<engine::MeshFilter>()->GetMesh().get());
    } else {
      ++batched;
    }
  }
  EXPECT_EQ(alone, 1);
  EXPECT_EQ(batched, 3) << "interleaved A and B sort into one batch each, plus the copy";
}

// Of seven renderers, five are dropped, each for one reason: three by position, one because it is
// disabled and one because it has no material. The other two share a material and so form one
// batch.
TEST_F(Batching, CullingDropsWhatNoCameraSeesOrMasksOut) {
  auto material = TestMaterial();
  AddRenderer(engine, "Visible", Triangle(), material, {0, 0, 0});
  AddRenderer(engine, "Behind", Triangle(), material, {0, 0, -20});
  AddRenderer(engine, "FarLeft", Triangle(), material, {-50, 0, 0});
  AddRenderer(engine, "BeyondFar", Triangle(), material, {0, 0, 2000});
  engine::MeshRenderer& layered = AddRenderer(engine, "Layer5", Triangle(), material, {0, 0.5f, 0});
  layered.GetGameObject().SetLayer(5);
  engine::MeshRenderer& disabled = AddRenderer(engine, "Disabled", Triangle(), material, {0, 1, 0});
  disabled.SetEnabled(false);
  AddRenderer(engine, "NoMaterial", Triangle(), nullptr, {0, -0.5f, 0});

  world->BuildDrawList(*camera, list);
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].renderers, 2);  // Visible and Layer5
  // Clears bit 5 alone, so the camera still takes every other layer and only Visible remains.
  camera->SetCullingMask(~(1u << 5));
  world->BuildDrawList(*camera, list);
  EXPECT_EQ(list.commands[0].renderers, 1);
}

// The renderers are created in roughly the reverse of the expected order, so a list left in
// creation order fails.
TEST_F(Batching, DrawOrderFollowsQueueThenSortingOrderThenDistanceForTransparent) {
  auto opaque = TestMaterial("Opaque", 2000);
  auto overlay = TestMaterial("Overlay", 2000);
  auto glass = TestMaterial("Glass", 3000);
  AddRenderer(engine, "NearGlass", Triangle(), glass, {0, 0, 1});
  AddRenderer(engine, "FarGlass", Triangle(), glass, {0, 0, 5});
  engine::MeshRenderer& top = AddRenderer(engine, "Overlay", Triangle(), overlay, {0, 0, 0});
  // Opaque and Overlay share queue 2000 and depth 0, so the sorting order is what has to put
  // Overlay second.
  top.SetSortingOrder(1);
  AddRenderer(engine, "Opaque", Triangle(), opaque, {0, 0, 0});

  world->BuildDrawList(*camera, list);
  ASSERT_EQ(list.commands.size(), 3u);  // the two glass pieces batch together
  EXPECT_EQ(list.commands[0].material, opaque.get());
  EXPECT_EQ(list.commands[1].material, overlay.get());
  EXPECT_EQ(list.commands[2].material, glass.get());
  // Far glass first: its vertices come first in the stream.
  EXPECT_NEAR(list.vertices[list.commands[2].firstIndex].position.z, 5.0f, 1e-5f);
}

TEST_F(Batching, RemovingRenderersKeepsTheRestInCreationOrder) {
  auto material = TestMaterial();
  std::vector<engine::MeshRenderer*> pieces;
  pieces.reserve(10);
  for (int i = 0; i < 10; ++i) pieces.push_back(&AddRenderer(engine, "Piece", Triangle(), material, {i * 0.1f, 0, 0}));
  // Destruction takes effect at once, so pieces[2] and then pieces[0] must not be used afterwards.
  // The other pointers stay valid.
  engine::DestroyImmediate(pieces[2]->GetGameObject());
  engine::DestroyImmediate(pieces[0]->GetGameObject());
  pieces[5]->SetEnabled(false);
  world->BuildDrawList(*camera, list);
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].renderers, 7);
  std::vector<float> xs;
  // Reads the first vertex of each triangle. It lies 0.5 to the left of the piece's origin, so
  // adding 0.5 gives back the x the piece was placed at.
  for (size_t v = 0; v < list.vertices.size(); v += 3) xs.push_back(list.vertices[v].position.x + 0.5f);
  // The gaps are pieces 0 and 2, destroyed, and piece 5, disabled.
  const std::vector<float> expected = {0.1f, 0.3f, 0.4f, 0.6f, 0.7f, 0.8f, 0.9f};
  ASSERT_EQ(xs.size(), expected.size());
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-5f);
  // The disabled piece is left out as well as the two destroyed ones: 10 - 2 - 1 = 7.
  EXPECT_EQ(world->RendererCount(), 7u);
}

TEST_F(Batching, FrameStatsCountEveryCameraHeadless) {
  auto material = TestMaterial();
  for (int i = 0; i < 10; ++i) AddRenderer(engine, "Piece", Triangle(), material, {0, 0, 0});
  engine::GameObject& second = engine.CreateObject("Second Camera");
  second.GetTransform().SetPosition({0, 0, -5});
  second.AddComponent<engine::Camera>().SetDepth(1);
  world->RenderFrame();
  // The figures are sums over both cameras, so a renderer seen twice counts twice: 2 cameras x 1
  // batch, 2 x 10 renderers and 2 x 10 x 3 vertices.
  EXPECT_EQ(world->FrameStats().cameras, 2);
  EXPECT_EQ(world->FrameStats().drawCalls, 2);
  EXPECT_EQ(world->FrameStats().batchedRenderers, 20);
  EXPECT_EQ(world->FrameStats().vertices, 60);
}

}  // namespace
