/*
 * Builds small canvases on a headless engine and checks, from the draw list, click counts and
 * raycasts, how a CanvasGroup changes what lies under it. Alpha shows up in vertex colours, so the
 * drawing tests step a frame after changing a group and then read the list that this frame filled.
 * The pointer test keeps one pair of overlapping buttons and switches the front one's group
 * between steps, so its counters add up from tap to tap. The last test puts a plain mesh below a
 * button and follows it into the same list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "ui_test_support.h"

namespace {

using ui_test::MakeButton;
using ui_test::MakeCanvas;
using ui_test::MakeImage;
using ui_test::MakeRect;

// Middle of the 1080 x 1920 screen; an element with a zero offset is centred here.
constexpr glm::vec2 kCentre{540, 960};

// The alpha of the first vertex drawn for `object`, 0..255, or -1 when it drew nothing.
int DrawnAlpha(engine::Engine& engine, const engine::GameObject& object) {
  const engine::UiDrawList& list = engine::UiSystem::Of(engine).DrawList();
  const auto& objects = list.drawnObjects;
  const auto it = std::find(objects.begin(), objects.end(), &object);
  if (it == objects.end()) return -1;
  // Each drawn object here is one quad of 4 vertices, in drawing order.
  const size_t quad = static_cast<size_t>(it - objects.begin());
  // Index 2 gives vertex 8, for example. This holds just while every object drawn earlier is a
  // quad: a three-vertex mesh before it would shift the start, so the mesh test below indexes the
  // vertices itself.
  return list.vertices[quad * 4].color.a;
}

TEST(CanvasGroup, AlphaMultipliesDownTheTree) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::Canvas& canvas = MakeCanvas(engine);
  auto& outer = MakeRect(engine, "Outer", &canvas.GetTransform(), {0, 0}, {1, 1}, {0, 0});
  auto& inner = MakeRect(engine, "Inner", &outer, {0, 0}, {1, 1}, {0, 0});
  engine::Image& plain = MakeImage(engine, "Plain", &outer, {100, 100}, {-200, 0});
  engine::Image& deep = MakeImage(engine, "Deep", &inner, {100, 100}, {200, 0});
  // Plain sits under this group alone, Deep under both, so the two images tell a single factor
  // from a product.
  outer.GetGameObject().AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
  auto& innerGroup = inner.GetGameObject().AddComponent<engine::CanvasGroup>();
  innerGroup.SetAlpha(0.5f);
  deep.SetAlpha(0.8f);
  harness.StepFrame();
  // 0.5 x 255 = 127.5, which is rounded up rather than cut off.
  EXPECT_EQ(DrawnAlpha(engine, plain.GetGameObject()), 128);  // 0.5
  EXPECT_EQ(DrawnAlpha(engine, deep.GetGameObject()), 51);    // 0.5 x 0.5 x 0.8
  // AlphaAt gives the product of the groups only; the image's own 0.8 is not in it.
  EXPECT_FLOAT_EQ(engine::CanvasGroup::AlphaAt(deep.GetGameObject()), 0.25f);

  // Cuts the outer 0.5 out of the product: 0.4 x 255 = 102.
  innerGroup.SetIgnoreParentGroups(true);
  harness.StepFrame();
  EXPECT_EQ(DrawnAlpha(engine, deep.GetGameObject()), 102);  // 0.5 x 0.8

  // At zero alpha the image is left out of the draw list altogether, hence -1 and not 0.
  innerGroup.SetAlpha(0);
  harness.StepFrame();
  EXPECT_EQ(DrawnAlpha(engine, deep.GetGameObject()), -1);
}

TEST(CanvasGroup, WithoutBlockingRaycastsPointerPassesToWhatIsBehind) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::Canvas& canvas = MakeCanvas(engine);
  int behind = 0;
  int front = 0;
  MakeButton(engine, "Behind", &canvas.GetTransform(), {400, 400}).OnClick().Add([&] { ++behind; });
  // Made after Behind and centred on it, so it lies on top, and a tap in the middle hits both
  // rectangles.
  engine::Button& frontButton = MakeButton(engine, "Front", &canvas.GetTransform(), {200, 200});
  frontButton.OnClick().Add([&] { ++front; });
  auto& group = frontButton.GetGameObject().AddComponent<engine::CanvasGroup>();

  harness.Tap(kCentre);
  EXPECT_EQ(front, 1);
  EXPECT_EQ(behind, 0);

  // A hidden tile: invisible and not in the pointer's way (the puzzle button's SetHide).
  group.SetAlpha(0);
  group.SetBlocksRaycasts(false);
  harness.Tap(kCentre);
  EXPECT_EQ(front, 1);
  EXPECT_EQ(behind, 1);

  // Alpha alone does not let the pointer through.
  group.SetBlocksRaycasts(true);
  // The group's alpha is still 0 here, yet the front button takes the click.
  harness.Tap(kCentre);
  EXPECT_EQ(front, 2);
  EXPECT_EQ(behind, 1);

  // Nothing behind at all: the press is the 3D world's.
  group.SetBlocksRaycasts(false);
  harness.GetEngine().Find("Behind")->SetActive(false);
  // Only the press is sent, not a whole tap, so the claim can be read for the frame in which the
  // pointer went down.
  harness.PointerDown(kCentre);
  harness.StepFrame();
  EXPECT_FALSE(harness.GetInput().IsPointerEventClaimed(0));
  EXPECT_EQ(engine::UiSystem::Of(engine).Raycast(kCentre), nullptr);
}

}  // namespace

namespace {

TEST(UiMeshes, AMeshUnderAButtonIsDrawnFlatInItsPlaceWithTheGroupAlpha) {
  // The puzzle button's thumbnail: a plain object with a mesh, scaled 41, under the button.
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::Canvas& canvas = ui_test::MakeCanvas(engine);
  engine::Button& button = ui_test::MakeButton(engine, "Tile", &canvas.GetTransform(), {300, 300}, {100, 0});
  button.GetGameObject().AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
  engine::GameObject& thumb = engine.CreateObject("PuzzleObjImage", &button.GetTransform());
  thumb.GetTransform().SetLocalScale({41, 41, 41});
  thumb.GetTransform().SetLocalPosition({0, 10, -0.1f});
  auto mesh = std::make_shared<engine::Mesh>("Picture");
  // The corners differ in z, but the expected screen positions below come from x and y alone.
  mesh->SetVertices({{-1, -1, 0.3f}, {0, 1, -0.2f}, {1, -1, 0}});
  mesh->SetColors({engine::Color::Red(), engine::Color::Green(), engine::Color::Blue()});
  mesh->SetTriangles({0, 1, 2});
  thumb.AddComponent<engine::MeshFilter>().SetMesh(mesh);
  thumb.AddComponent<engine::MeshRenderer>();
  harness.StepFrame();

  const engine::UiDrawList& list = engine::UiSystem::Of(engine).DrawList();
  // The tile's quad comes first, then the mesh. The size checks are ASSERTs because the lines
  // after them index into the lists.
  ASSERT_EQ(list.drawnObjects.size(), 2u);
  EXPECT_EQ(list.drawnObjects[1], &thumb);
  ASSERT_EQ(list.vertices.size(), 4u + 3u);
  const engine::UiVertex* v = &list.vertices[4];
  // Screen centre 540, plus the button's offset 100, minus one mesh unit scaled by 41, gives 599.
  // In y, the thumbnail's own offset of 10 counts as well: 929 at the bottom and 1011 at the top.
  EXPECT_NEAR(v[0].position.x, 540 + 100 - 41, 1e-3f);
  EXPECT_NEAR(v[0].position.y, 960 + 10 - 41, 1e-3f);
  EXPECT_NEAR(v[1].position.y, 960 + 10 + 41, 1e-3f);
  // Vertex colours survive; the group's 0.5 only scales their alpha to 128.
  EXPECT_EQ(v[0].color, (engine::Color32{255, 0, 0, 128}));
  EXPECT_EQ(v[2].color, (engine::Color32{0, 0, 255, 128}));
  EXPECT_EQ(list.indices.size(), 6u + 3u);
  EXPECT_EQ(list.commands.size(), 1u);  // batched with the tile

  // The thumbnail catches no pointer: a tap still reaches the button.
  int clicks = 0;
  button.OnClick().Add([&] { ++clicks; });
  // This is the middle of the thumbnail, which also lies inside the 300 x 300 button centred at
  // (640, 960).
  harness.Tap({640, 970});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
