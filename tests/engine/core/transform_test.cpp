/*
 * Checks the arithmetic of the transform hierarchy: world values derived through parents, world
 * writes turned back into local values, reparenting, rotation in either space and sibling order.
 * Expected values are small cases worked out by hand, except for the world turns, which come from
 * a JSON table. Positions and angles are compared within a tolerance, and angles on the circle,
 * because different numbers can mean the same direction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/math/euler.h"

using engine::Engine;
using engine::GameObject;
using engine::Space;
using engine::Transform;

namespace {

// Compares per component, so the tolerance is absolute and does not grow with the size of the
// values.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Angles compared on the circle, so 359.9999 matches 0.
void ExpectAnglesNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  for (int axis = 0; axis < 3; ++axis) {
    // The smaller of the two ways round counts: 350 against 10 differs by 340 one way and 20 the
    // other, so 20 is tested.
    float difference = std::fmod(std::fabs(actual[axis] - expected[axis]), 360.0f);
    EXPECT_LT(std::min(difference, 360.0f - difference), tolerance)
        << "axis " << axis << ": " << actual[axis] << " vs " << expected[axis];
  }
}

// The array must hold at least three numbers, since indexing a const json array does not check its
// bounds.
glm::vec3 Vec(const nlohmann::json& array) {
  return {array[0].get<float>(), array[1].get<float>(), array[2].get<float>()};
}

}  // namespace

TEST(Transform, WorldValuesThroughParents) {
  Engine engine;
  Transform& parent = engine.CreateObject("parent").GetTransform();
  parent.SetLocalPosition({1, 2, 3});
  parent.SetLocalRotation(engine::Euler(0, 90, 0));
  parent.SetLocalScale({2, 2, 2});
  Transform& child = engine.CreateObject("child", &parent).GetTransform();
  child.SetLocalPosition({1, 0, 0});
  child.SetLocalRotation(engine::Euler(90, 0, 0));
  child.SetLocalScale({1, 3, 1});

  // Ry(90) sends +x to -z; the parent's scale 2 doubles the offset.
  ExpectNear(child.Position(), {1, 2, 1});
  // Scales multiply per axis down the chain: 2 * 1, 2 * 3, 2 * 1.
  ExpectNear(child.LossyScale(), {2, 6, 2});
  ExpectAnglesNear(child.EulerAngles(), {90, 90, 0}, 1e-3f);
  ExpectNear(child.Forward(), child.Rotation() * glm::vec3(0, 0, 1));
  ExpectNear(parent.Right(), {0, 0, -1});
  // One local unit along y is 6 world units, the parent's 2 times the child's 3.
  ExpectNear(child.TransformPoint({0, 1, 0}), child.Position() + child.Up() * 6.0f);
  ExpectNear(child.InverseTransformPoint(child.TransformPoint({0.5f, -1, 2})), {0.5f, -1, 2});
  ExpectNear(parent.InverseTransformDirection(parent.TransformDirection({0, 0, 1})), {0, 0, 1});

  // Writing world values changes the local ones accordingly.
  child.SetPosition({1, 2, 5});
  // The world offset from the parent is (0, 0, 2). Undoing Ry(90) gives (-2, 0, 0), and dividing
  // by the scale 2 gives (-1, 0, 0).
  ExpectNear(child.LocalPosition(), {-1, 0, 0});
  child.SetRotation(engine::Euler(0, 0, 0));
  // To face straight ahead in the world the child must undo the parent's 90 degrees; -90 reads
  // back as 270.
  ExpectAnglesNear(child.LocalEulerAngles(), {0, 270, 0}, 1e-3f);
  child.SetEulerAngles({0, 45, 0});
  ExpectAnglesNear(child.EulerAngles(), {0, 45, 0}, 1e-3f);
}

TEST(Transform, SetParentKeepsWorldOrLocalValues) {
  Engine engine;
  Transform& parent = engine.CreateObject("parent").GetTransform();
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalRotation(engine::Euler(0, 0, 90));
  parent.SetLocalScale({2, 2, 2});

  Transform& keepsWorld = engine.CreateObject("a").GetTransform();
  keepsWorld.SetLocalPosition({1, 2, 3});
  keepsWorld.SetLocalRotation(engine::Euler(10, 20, 30));
  keepsWorld.SetParent(&parent, true);
  ExpectNear(keepsWorld.Position(), {1, 2, 3}, 1e-4f);
  ExpectAnglesNear(keepsWorld.EulerAngles(), {10, 20, 30}, 2e-3f);
  // World scale stays 1 under a parent scaled by 2, so the local scale must have become 0.5.
  ExpectNear(keepsWorld.LossyScale(), {1, 1, 1});

  Transform& keepsLocal = engine.CreateObject("b").GetTransform();
  keepsLocal.SetLocalPosition({1, 0, 0});
  keepsLocal.SetParent(&parent, false);
  ExpectNear(keepsLocal.LocalPosition(), {1, 0, 0});
  ExpectNear(keepsLocal.Position(), {10, 2, 0});  // Rz(90) sends +x to +y, scaled by 2

  // Without the second argument the world values are kept, as the next check shows: with no parent
  // left, local equals world.
  keepsWorld.SetParent(nullptr);
  ExpectNear(keepsWorld.LocalPosition(), {1, 2, 3}, 1e-4f);
  EXPECT_EQ(keepsWorld.GetParent(), nullptr);
}

// Both a transform as its own parent and a parent placed under its child are refused, leaving the
// existing links as they were. A cycle would make any walk up the parents endless.
TEST(Transform, SetParentRefusesCycles) {
  Engine engine;
  Transform& a = engine.CreateObject("a").GetTransform();
  Transform& b = engine.CreateObject("b", &a).GetTransform();
  b.SetParent(&b);
  a.SetParent(&b);
  EXPECT_EQ(a.GetParent(), nullptr);
  EXPECT_EQ(b.GetParent(), &a);
}

TEST(Transform, RotateSelfPostmultipliesAndWorldPremultiplies) {
  Engine engine;
  Transform& t = engine.CreateObject("t").GetTransform();
  t.SetRotation(engine::Euler(90, 0, 0));
  t.Rotate({0, 90, 0}, Space::Self);  // Rx(90) * Ry(90): forward -> +x
  ExpectNear(t.Forward(), {1, 0, 0});
  t.SetRotation(engine::Euler(90, 0, 0));
  t.Rotate({0, 90, 0}, Space::World);  // Ry(90) * Rx(90): forward -> -y
  ExpectNear(t.Forward(), {0, -1, 0});
  t.SetRotation(engine::Euler(0, 0, 0));
  // The overload with an axis and an angle: 90 degrees about world y turns forward from +z to +x.
  t.Rotate({0, 1, 0}, 90.0f, Space::World);
  ExpectNear(t.Forward(), {1, 0, 0});
}

TEST(Transform, WorldTurnsFromTheKnownValueTable) {
  std::ifstream file(std::string(PRISMORA_FIXTURES_DIR) + "/euler/euler.json");
  // Stops here if the file is missing, since parsing an empty stream would throw instead.
  ASSERT_TRUE(file.good());
  nlohmann::json table = nlohmann::json::parse(file);
  Engine engine;
  // Under a turned parent, so that "world" differs from "local".
  Transform& parent = engine.CreateObject("parent").GetTransform();
  parent.SetLocalRotation(engine::Euler(33, 144, 12));
  Transform& t = engine.CreateObject("t", &parent).GetTransform();
  // An empty table would let the loop below pass without testing anything.
  ASSERT_FALSE(table["world_turns"].empty());
  for (const auto& turn : table["world_turns"]) {
    SCOPED_TRACE(turn.dump());
    // Sets the full world rotation for each entry, so no error carries over from the one before.
    t.SetEulerAngles(Vec(turn["start"]));
    t.Rotate(Vec(turn["turn_world"]), Space::World);
    ExpectAnglesNear(t.EulerAngles(), Vec(turn["reads_back"]), 5e-3f);
  }
}

TEST(Transform, SiblingOrder) {
  Engine engine;
  Transform& parent = engine.CreateObject("parent").GetTransform();
  Transform& a = engine.CreateObject("a", &parent).GetTransform();
  Transform& b = engine.CreateObject("b", &parent).GetTransform();
  Transform& c = engine.CreateObject("c", &parent).GetTransform();
  // Joins the child names in sibling order, so one short string shows the whole order.
  auto order = [&parent] {
    std::string names;
    for (Transform* child : parent.Children()) names += child->GetName();
    return names;
  };
  EXPECT_EQ(order(), "abc");
  EXPECT_EQ(c.GetSiblingIndex(), 2);
  // Moving c to the front shifts the others back by one but keeps their relative order.
  c.SetSiblingIndex(0);
  EXPECT_EQ(order(), "cab");
  c.SetAsLastSibling();
  EXPECT_EQ(order(), "abc");
  a.SetSiblingIndex(99);  // clamped
  EXPECT_EQ(order(), "bca");
  b.SetAsLastSibling();
  EXPECT_EQ(order(), "cab");
  EXPECT_EQ(parent.GetChild(1), &a);
  // An index past the end gives null instead of failing.
  EXPECT_EQ(parent.GetChild(7), nullptr);
  // Re-parenting appends as the last child.
  Transform& d = engine.CreateObject("d").GetTransform();
  d.SetParent(&parent);
  EXPECT_EQ(order(), "cabd");
  // Roots are ordered too, also after one in the middle goes away.
  Transform& r1 = engine.CreateObject("r1").GetTransform();
  Transform& r2 = engine.CreateObject("r2").GetTransform();
  EXPECT_EQ(parent.GetSiblingIndex(), 0);
  // The roots are parent, r1 and r2: d was created as a root too, but left that list when it was
  // reparented.
  EXPECT_EQ(r2.GetSiblingIndex(), 2);
  engine.DestroyImmediate(r1.GetGameObject());
  EXPECT_EQ(r2.GetSiblingIndex(), 1);
  r2.SetAsFirstSibling();
  EXPECT_EQ(engine.RootObjects().front(), &r2.GetGameObject());
}
