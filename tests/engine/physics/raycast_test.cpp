// Ray hits on box and sphere colliders as a table, and the nearest-hit rules of Physics::Raycast.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/math/euler.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace {

// Checks ray casting at two levels. Each table row describes one placed collider, a ray and the
// expected distance; the parameterised test builds a fresh engine for it and asks the collider's
// own IntersectRay, without a search through the world. The Raycast test then puts two boxes on
// one ray and asks Physics::Raycast, ruling the boxes out one after another by distance, layer,
// enabled state and object activity.
struct ShapeCase {
  const char* name;
  bool sphere;
  glm::vec3 position;
  glm::vec3 euler;
  glm::vec3 scale;
  glm::vec3 center;  // collider centre (local)
  glm::vec3 size;    // box size; x is the sphere radius
  engine::Ray ray;
  // Measured from the ray's origin in world units; nullopt means that the ray must miss.
  std::optional<float> distance;
};

class ShapeHits : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeHits, DistanceToTheFirstPoint) {
  const ShapeCase& c = GetParam();
  engine::Engine engine;
  engine::GameObject& object = engine.CreateObject("Shape");
  object.GetTransform().SetPosition(c.position);
  object.GetTransform().SetRotation(engine::Euler(c.euler));
  object.GetTransform().SetLocalScale(c.scale);
  std::optional<float> hit;
  if (c.sphere) {
    auto& sphere = object.AddComponent<engine::SphereCollider>();
    sphere.SetCenter(c.center);
    // Only size.x is read for a sphere, so the table leaves the other two at 0.
    sphere.SetRadius(c.size.x);
    hit = sphere.IntersectRay(c.ray);
  } else {
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.SetCenter(c.center);
    box.SetSize(c.size);
    hit = box.IntersectRay(c.ray);
  }
  // Must stop the test on a mismatch, because both optionals are dereferenced below once hit holds
  // a value.
  ASSERT_EQ(hit.has_value(), c.distance.has_value());
  if (hit) {
    EXPECT_NEAR(*hit, *c.distance, 1e-4f);
  }
}

const glm::vec3 kOne{1, 1, 1};
// Starts at z = -10 with a unit direction, so a hit at depth z has distance z + 10: the front face
// of a 2-unit box at the origin, z = -1, gives 9.
const engine::Ray kAlongZ({0, 0, -10}, {0, 0, 1});
// Scale applies to the collider's centre as well as its size. In box_centre_offset_scaled the
// centre moves from z = 1 to 2 and the half depth grows from 1 to 2, so the front face is at z = 0
// and the distance 10. A sphere takes the largest axis scale: radius 1 scaled by 3 is met at z =
// -3, distance 7. A ray that starts inside a box reports 0, and a shape wholly behind the origin
// is a miss.
INSTANTIATE_TEST_SUITE_P(
    Table, ShapeHits,
    ::testing::Values(
        ShapeCase{"box_front_face", false, {0, 0, 0}, {0, 0, 0}, kOne, {0, 0, 0}, {2, 2, 2}, kAlongZ, 9.0f},
        ShapeCase{"box_scaled_deeper", false, {0, 0, 0}, {0, 0, 0}, {1, 1, 4}, {0, 0, 0}, {2, 2, 2}, kAlongZ, 6.0f},
        ShapeCase{
            "box_centre_offset_scaled", false, {0, 0, 0}, {0, 0, 0}, {1, 1, 2}, {0, 0, 1}, {2, 2, 2}, kAlongZ, 10.0f},
        ShapeCase{"box_missed_beside", false, {3, 0, 0}, {0, 0, 0}, kOne, {0, 0, 0}, {2, 2, 2}, kAlongZ, std::nullopt},
        // Turned 45 degrees about y, the unit box's corner points at the ray: sqrt(2)/2 in front of its centre.
        ShapeCase{"box_turned_corner",
                  false,
                  {0, 0, 0},
                  {0, 45, 0},
                  kOne,
                  {0, 0, 0},
                  {1, 1, 1},
                  kAlongZ,
                  10.0f - 0.70710678f},
        ShapeCase{"box_turned_offset_misses",
                  false,
                  {0.9f, 0, 0},
                  {0, 45, 0},
                  kOne,
                  {0, 0, 0},
                  {1, 1, 1},
                  kAlongZ,
                  std::nullopt},
        ShapeCase{
            "box_behind_the_ray", false, {0, 0, -20}, {0, 0, 0}, kOne, {0, 0, 0}, {2, 2, 2}, kAlongZ, std::nullopt},
        ShapeCase{"box_ray_starts_inside", false, {0, 0, -10}, {0, 0, 0}, kOne, {0, 0, 0}, {2, 2, 2}, kAlongZ, 0.0f},
        ShapeCase{"sphere_front", true, {0, 0, 0}, {0, 0, 0}, kOne, {0, 0, 0}, {1, 0, 0}, kAlongZ, 9.0f},
        ShapeCase{"sphere_scaled_by_largest_axis",
                  true,
                  {0, 0, 0},
                  {0, 0, 0},
                  {1, 3, 1},
                  {0, 0, 0},
                  {1, 0, 0},
                  kAlongZ,
                  7.0f},
        ShapeCase{
            "sphere_grazing_miss", true, {1.01f, 0, 0}, {0, 0, 0}, kOne, {0, 0, 0}, {1, 0, 0}, kAlongZ, std::nullopt},
        ShapeCase{"sphere_centre_offset", true, {0, 0, 0}, {0, 0, 0}, kOne, {0, 0, 5}, {1, 0, 0}, kAlongZ, 14.0f},
        ShapeCase{"sphere_behind", true, {0, 0, -15}, {0, 0, 0}, kOne, {0, 0, 0}, {1, 0, 0}, kAlongZ, std::nullopt}),
    [](const ::testing::TestParamInfo<ShapeCase>& test) { return std::string(test.param.name); });

TEST(Raycast, NearestEnabledHitWithinDistanceAndLayers) {
  engine::Engine engine;
  // Leaves the collider at its default size, a unit box, which the distances below rely on.
  auto box = [&](const char* name, float z) -> engine::BoxCollider& {
    engine::GameObject& object = engine.CreateObject(name);
    object.GetTransform().SetPosition({0, 0, z});
    return object.AddComponent<engine::BoxCollider>();
  };
  // Created before the nearer box, so returning the first collider found would fail the test.
  engine::BoxCollider& far = box("Far", 5);
  engine::BoxCollider& near = box("Near", 1);
  const engine::Ray ray({0, 0, -10}, {0, 0, 1});

  auto hit = engine::Physics::Raycast(engine, ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &near);
  // The near box spans z = 0.5 to 1.5, so its front face is 10.5 from the ray's origin.
  EXPECT_NEAR(hit->distance, 10.5f, 1e-4f);
  EXPECT_NEAR(hit->point.z, 0.5f, 1e-4f);

  // The limit of 10 falls half a unit short of the near face.
  EXPECT_FALSE(engine::Physics::Raycast(engine, ray, 10.0f)) << "beyond the maximum distance";
  near.GetGameObject().SetLayer(4);
  // The mask has every bit set except that of layer 4, so the near box is skipped and the ray goes
  // on to the far one.
  EXPECT_EQ(engine::Physics::Raycast(engine, ray, 100.0f, ~(1u << 4))->collider, &far);
  near.SetEnabled(false);
  EXPECT_EQ(engine::Physics::Raycast(engine, ray)->collider, &far);
  // The near collider is still disabled here, so deactivating the far object leaves nothing to
  // hit.
  far.GetGameObject().SetActive(false);
  EXPECT_FALSE(engine::Physics::Raycast(engine, ray));
  engine::DestroyImmediate(far.GetGameObject());
  // The near object still exists with its collider disabled, so a count of 0 shows that the world
  // does not count disabled colliders.
  EXPECT_EQ(engine.Service<engine::PhysicsWorld>().ColliderCount(), 0u);
}

}  // namespace
