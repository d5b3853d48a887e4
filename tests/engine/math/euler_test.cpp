// Euler convention checked against the table of known values in tests/fixtures/euler/euler.json, plus
// the pole behaviour and the round trip the puzzle relies on.
#include "engine/math/euler.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

constexpr float kAngleTolerance = 1e-3f;  // degrees
constexpr float kValueTolerance = 2e-5f;  // quaternion and vector components (table has 6 decimals)

nlohmann::json LoadTable() {
  std::ifstream in(PRISMORA_FIXTURES_DIR "/euler/euler.json");
  EXPECT_TRUE(in.good()) << "cannot open euler.json";
  return nlohmann::json::parse(in);
}

glm::vec3 Vec3(const nlohmann::json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

std::string Show(const glm::vec3& v) { return fmt::format("({:f}, {:f}, {:f})", v.x, v.y, v.z); }

// Read-back angles must be in [0, 360) and match the expected ones; the comparison goes through
// DeltaAngle so 359.9999 against 0 is not a false failure, while the range check stays strict.
void ExpectAngles(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(actual[i], 0.0f) << what << " axis " << i << " got " << Show(actual);
    EXPECT_LT(actual[i], 360.0f) << what << " axis " << i << " got " << Show(actual);
    EXPECT_NEAR(engine::DeltaAngle(actual[i], expected[i]), 0.0f, kAngleTolerance)
        << what << " axis " << i << ": got " << Show(actual) << " want " << Show(expected);
  }
}

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(actual[i], expected[i], kValueTolerance)
        << what << ": got " << Show(actual) << " want " << Show(expected);
  }
}

// Angle in degrees of the turn that takes rotation a to rotation b, worked out in double.
double AngleBetween(const glm::quat& a, const glm::quat& b) {
  const glm::dquat d = glm::inverse(glm::dquat(a)) * glm::dquat(b);
  const double vec = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return 2.0 * std::atan2(vec, std::fabs(d.w)) * 180.0 / 3.14159265358979323846;
}

// Quaternions q and -q are the same rotation.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected, const std::string& what) {
  const float sign = glm::dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(sign * actual[i], expected[i], kValueTolerance) << what << " component " << i;
  }
}

TEST(EulerTest, MatchesEveryTableCase) {
  const nlohmann::json table = LoadTable();
  ASSERT_GE(table.at("cases").size(), 1u);
  for (const auto& c : table.at("cases")) {
    const glm::vec3 euler = Vec3(c.at("euler"));
    const std::string what = "Euler" + Show(euler);
    const glm::quat q = engine::Euler(euler);
    const auto& qe = c.at("quaternion_xyzw");
    ExpectSameRotation(
        q, glm::quat(qe.at(3).get<float>(), qe.at(0).get<float>(), qe.at(1).get<float>(), qe.at(2).get<float>()),
        what + " quaternion");
    ExpectAngles(engine::EulerAngles(q), Vec3(c.at("reads_back")), what + " reads back");
    ExpectVec(q * glm::vec3(0, 0, 1), Vec3(c.at("forward_to")), what + " forward");
    ExpectVec(q * glm::vec3(0, 1, 0), Vec3(c.at("up_to")), what + " up");
  }
}

TEST(EulerTest, MatchesEveryWorldTurn) {
  const nlohmann::json table = LoadTable();
  ASSERT_GE(table.at("world_turns").size(), 1u);
  for (const auto& t : table.at("world_turns")) {
    const glm::vec3 start = Vec3(t.at("start"));
    const glm::vec3 turn = Vec3(t.at("turn_world"));
    const glm::quat turned = engine::Euler(turn) * engine::Euler(start);
    ExpectAngles(engine::EulerAngles(turned), Vec3(t.at("reads_back")), "start " + Show(start) + " turn " + Show(turn));
  }
}

TEST(EulerTest, KnownPosesReadBackExactly) {
  // The puzzle's hint and solution checks quote these two directly.
  ExpectAngles(engine::EulerAngles(engine::Euler(80, 20, 200)), {80, 20, 200}, "Euler(80,20,200)");
  const glm::vec3 y300 = engine::EulerAngles(engine::Euler(0, 300, 0));
  ExpectAngles(y300, {0, 300, 0}, "Euler(0,300,0)");
  EXPECT_NEAR(y300.y, 300.0f, kAngleTolerance);
}

TEST(EulerTest, OrderIsZThenXThenY) {
  // Turning z first: Euler(90, 0, 90) sends up (0,1,0) by z to (-1,0,0), x leaves it, y leaves it.
  ExpectVec(engine::Euler(90, 0, 90) * glm::vec3(0, 1, 0), {-1, 0, 0}, "z before x");
  // x before y: forward (0,0,1) by x=90 goes to (0,-1,0), and y=90 cannot move it off the y axis.
  ExpectVec(engine::Euler(90, 90, 0) * glm::vec3(0, 0, 1), {0, -1, 0}, "x before y");
  // The quaternion is the product qy * qx * qz of the single-axis turns.
  const glm::quat product = engine::Euler(0, 35, 0) * engine::Euler(-20, 0, 0) * engine::Euler(0, 0, 110);
  ExpectSameRotation(engine::Euler(-20, 35, 110), product, "product");
}

TEST(EulerTest, PolesPutTheWholeTurnIntoY) {
  struct PoleCase {
    glm::vec3 euler;
    glm::vec3 readsBack;
  };
  // At x = +90 only y - z is defined, at x = -90 only y + z.
  const PoleCase cases[] = {
      {{90, 0, 0}, {90, 0, 0}},      {{90, 30, 40}, {90, 350, 0}},   {{90, 200, 0}, {90, 200, 0}},
      {{-90, 30, 40}, {270, 70, 0}}, {{270, 0, 300}, {270, 300, 0}}, {{-90, 0, 0}, {270, 0, 0}},
      {{90, 0, 45}, {90, 315, 0}},
  };
  for (const auto& c : cases) {
    const glm::quat q = engine::Euler(c.euler);
    const glm::vec3 back = engine::EulerAngles(q);
    ExpectAngles(back, c.readsBack, "pole Euler" + Show(c.euler));
    EXPECT_EQ(back.z, 0.0f) << "pole Euler" + Show(c.euler);
    ExpectSameRotation(engine::Euler(back), q, "pole round trip " + Show(c.euler));
    // The same pose composed from single-axis turns in float carries rounding noise; it must still be
    // recognised as the pole and read back the same way.
    glm::quat composed =
        engine::Euler(0, c.euler.y, 0) * engine::Euler(c.euler.x, 0, 0) * engine::Euler(0, 0, c.euler.z);
    for (int i = 1; i <= 20; ++i) {
      const glm::quat turn = engine::Euler(7.0f * i, 3.0f * i, 11.0f * i);
      composed = glm::inverse(turn) * (turn * composed);
    }
    const glm::vec3 composedBack = engine::EulerAngles(composed);
    ExpectAngles(composedBack, c.readsBack, "composed pole Euler" + Show(c.euler));
    EXPECT_EQ(composedBack.z, 0.0f) << "composed pole Euler" + Show(c.euler);
  }
}

TEST(EulerTest, RoundTripReproducesTheRotation) {
  // Every rotation, including ones next to and on the poles, is reproduced by its read-back angles.
  for (float x = -180.0f; x <= 180.0f; x += 15.0f) {
    for (float y = -180.0f; y <= 360.0f; y += 40.0f) {
      for (float z = 0.0f; z < 720.0f; z += 55.0f) {
        // The nudges put x next to a pole, just inside the pole band and well away from it.
        for (float nudge : {0.0f, 0.01f, 0.003f, -0.5f}) {
          const glm::quat q = engine::Euler(x + nudge, y, z);
          const glm::vec3 back = engine::EulerAngles(q);
          ASSERT_TRUE(back.x < 90.001f || back.x > 269.999f) << "x outside [-90, 90]: " << Show(back);
          for (int i = 0; i < 3; ++i) {
            ASSERT_GE(back[i], 0.0f);
            ASSERT_LT(back[i], 360.0f);
          }
          ASSERT_LT(AngleBetween(engine::Euler(back), q), 0.01)
              << "Euler(" << x + nudge << ", " << y << ", " << z << ") read back as " << Show(back);
        }
      }
    }
  }
}

TEST(EulerTest, ReadBackIgnoresScaleAndSign) {
  const glm::quat q = engine::Euler(30, 45, 60);
  ExpectAngles(engine::EulerAngles(-q), {30, 45, 60}, "negated");
  ExpectAngles(engine::EulerAngles(q * 3.0f), {30, 45, 60}, "scaled");
  ExpectAngles(engine::EulerAngles(glm::quat(0, 0, 0, 0)), {0, 0, 0}, "zero quaternion");
}

}  // namespace
