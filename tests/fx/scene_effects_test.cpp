// The scene effects: the camera's gradient background, the fast-solve exclamation, the particle effects
// that hide after playing, the wave and the spin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/config_manager.h"
#include "content/locale_manager.h"
#include "core/interface_registry.h"
#include "engine/log/log_capture.h"
#include "engine/math/euler.h"
#include "engine/math/random.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/testing/headless_harness.h"
#include "engine/ui/text.h"
#include "fx/camera_gradient_background.h"
#include "fx/exclamation_vfx.h"
#include "fx/new_solved_vfx.h"
#include "fx/rotate.h"
#include "fx/sound_player.h"
#include "fx/vfx_disable_after_play.h"
#include "fx/wave_mesh_effect.h"

namespace {

using game::CameraGradientBackground;

// ---- gradient background ----

class Gradient : public ::testing::Test {
 protected:
  // Replaces the whole settings object. Call it before CameraWithGradient, since the colours are
  // taken when the gradient is added.
  void SetColors(const char* top, const char* bottom) {
    auto settings = std::make_shared<game::GeneralSettings>();
    settings->topColor = engine::SharedString(top);
    settings->bottomColor = engine::SharedString(bottom);
    game::ConfigManager::Instance().General = settings;
  }
  // A camera object with the gradient added (its Awake runs inside AddComponent).
  engine::GameObject& CameraWithGradient(bool withCamera = true) {
    engine::GameObject& object = harness.GetEngine().CreateObject("Main Camera");
    if (withCamera) {
      // The camera has to be there before the gradient, whose Awake looks for it at once. Size 5,
      // aspect 0.5 and far distance 100 are the source of the expected numbers in the tests below.
      engine::Camera& camera = object.AddComponent<engine::Camera>();
      camera.SetOrthographic(true);
      camera.SetOrthographicSize(5);
      camera.SetAspect(0.5f);
      camera.SetFarClipPlane(100);
    }
    object.AddComponent<CameraGradientBackground>();
    return object;
  }
  // Gives null when the first child is missing or has another name, so a test can tell that no
  // plane was built.
  static engine::Transform* Plane(engine::GameObject& camera) {
    engine::Transform* child = camera.GetTransform().GetChild(0);
    return child && child->GetGameObject().GetName() == CameraGradientBackground::kPlaneName ? child : nullptr;
  }

  engine::HeadlessHarness harness;
  engine::LogCapture log;
};

TEST_F(Gradient, SettingsColorsPaintThePlaneTopToBottomBehindTheView) {
  SetColors("#FF0000", "#0000FF");
  engine::GameObject& camera = CameraWithGradient();
  engine::Transform* plane = Plane(camera);
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->GetGameObject().GetLayer(), 7);
  EXPECT_EQ(plane->LocalPosition(), glm::vec3(0, 0, 98)) << "the far clip distance - 2";
  // The corners reach 2.5 to each side, so a scale of 2 in x makes the plane cover 5 to each side,
  // twice the width of the view. Their own z of 1 puts them at 98 + 1 = 99, still nearer than the
  // far distance of 100.
  EXPECT_EQ(plane->LocalScale(), glm::vec3(2, 1, 1));

  const auto& mesh = *plane->GetGameObject().GetComponent<engine::MeshFilter>()->GetMesh();
  // h = orthographic size 5, w = h x aspect 0.5.
  const std::vector<glm::vec3> corners{{-2.5f, 5, 1}, {2.5f, 5, 1}, {-2.5f, -5, 1}, {2.5f, -5, 1}};
  EXPECT_EQ(mesh.Vertices(), corners);
  const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  // One colour for each corner in the order above: the two top corners first, then the two bottom
  // ones.
  EXPECT_EQ(mesh.Colors(), (std::vector<engine::Color>{red, red, blue, blue}));
  // Two triangles that share the edge between corners 1 and 2, the top right and the bottom left.
  EXPECT_EQ(mesh.Triangles(), (std::vector<int>{0, 1, 2, 1, 3, 2}));
  EXPECT_NE(plane->GetGameObject().GetComponent<engine::MeshRenderer>()->SharedMaterial(), nullptr);
  EXPECT_FALSE(log.Contains(engine::LogLevel::ERROR, CameraGradientBackground::kEmptyColorsError));
}

TEST_F(Gradient, ThePlaneFollowsTheViewWhenTheCameraChanges) {
  SetColors("#FF0000", "#0000FF");
  engine::GameObject& object = CameraWithGradient();
  auto& camera = *object.GetComponent<engine::Camera>();
  // A taller screen: the framing widens the view (size 5 to 8), then a window of another shape.
  struct Case {
    float size, aspect;
    glm::vec3 scale;
  };
  // Expected scale: y is size / 5, x is twice the new half width over the built 2.5. For size 8
  // and aspect 0.5 the half width is 4, so x = 2 x 4 / 2.5 = 3.2 and y = 1.6. The last case
  // returns to the first framing and must give the first scale again, so errors cannot build up
  // from change to change.
  for (const Case& c : {Case{8, 0.5f, {3.2f, 1.6f, 1}}, Case{8, 2.0f, {12.8f, 1.6f, 1}}, Case{5, 0.5f, {2, 1, 1}}}) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << ", aspect " << c.aspect);
    camera.SetOrthographicSize(c.size);
    camera.SetAspect(c.aspect);
    // The plane is fitted during a frame, not by the camera's setters, so the scale is read only
    // after a step.
    harness.StepFrame();
    const glm::vec3 scale = Plane(object)->LocalScale();
    EXPECT_NEAR(scale.x, c.scale.x, 1e-5f);
    EXPECT_NEAR(scale.y, c.scale.y, 1e-5f);
    EXPECT_EQ(scale.z, 1.0f);
  }
}

TEST_F(Gradient, ACameraThatClearsToAColourPaintsTheGradientWithClearsElseThePlaneIsDrawn) {
  SetColors("#FF0000", "#0000FF");
  engine::GameObject& object = CameraWithGradient();
  auto& camera = *object.GetComponent<engine::Camera>();
  auto& renderer = *Plane(object)->GetGameObject().GetComponent<engine::MeshRenderer>();
  // True straight after the gradient is added, with no frame stepped.
  EXPECT_TRUE(camera.HasBackgroundGradient());
  EXPECT_FALSE(renderer.IsEnabled()) << "the clears paint it: the plane is not drawn as well";

  // A camera that keeps what is below it, or one that does not draw the plane's layer, has no
  // gradient clear; the first draws the plane, and either goes back to the clears when it may.
  struct Case {
    const char* name;
    engine::CameraClearFlags flags;
    uint32_t mask;
    bool clears;
  };
  // The cases run in order on one camera, so the last also proves the way back from the plane to
  // the clears. ~(1u << 7) leaves out only layer 7, the plane's own.
  for (const Case& c : {Case{"depth only", engine::CameraClearFlags::Depth, 0xffffffffu, false},
                        Case{"nothing", engine::CameraClearFlags::Nothing, 0xffffffffu, false},
                        Case{"the layer not drawn", engine::CameraClearFlags::SolidColor, ~(1u << 7), false},
                        Case{"back to a colour", engine::CameraClearFlags::SolidColor, 0xffffffffu, true}}) {
    SCOPED_TRACE(c.name);
    camera.SetClearFlags(c.flags);
    camera.SetCullingMask(c.mask);
    harness.StepFrame();
    EXPECT_EQ(camera.HasBackgroundGradient(), c.clears);
    // With its layer left out the plane's renderer is switched on as well; there it is the culling
    // mask that keeps the plane out of the picture.
    EXPECT_EQ(renderer.IsEnabled(), !c.clears);
  }
}

TEST_F(Gradient, AnEmptyColourOrNoSettingsKeepBlueOverWhite) {
  for (bool withSettings : {true, false}) {
    SCOPED_TRACE(withSettings ? "empty bottomColor" : "no settings");
    if (withSettings) {
      // One empty colour is enough to drop both: the red top is not used either.
      SetColors("#FF0000", "");
    } else {
      game::ConfigManager::Instance().General = nullptr;
    }
    // The log is shared by both rounds. Without clearing it, the second round would count two
    // errors instead of one.
    log.Clear();
    engine::GameObject& camera = CameraWithGradient();
    EXPECT_EQ(log.Count(engine::LogLevel::ERROR, CameraGradientBackground::kEmptyColorsError), 1u);
    const auto& mesh = *Plane(camera)->GetGameObject().GetComponent<engine::MeshFilter>()->GetMesh();
    const engine::Color blue{0, 0, 1, 1}, white = engine::Color::White();
    EXPECT_EQ(mesh.Colors(), (std::vector<engine::Color>{blue, blue, white, white}));
  }
}

TEST_F(Gradient, WithoutACameraNothingIsBuiltAndTheErrorIsLogged) {
  SetColors("#FF0000", "#0000FF");
  engine::GameObject& object = CameraWithGradient(false);
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, CameraGradientBackground::kNoCameraError));
  // The component stops before creating the plane, so nothing is left under the object.
  EXPECT_EQ(object.GetTransform().ChildCount(), 0u);
}

// ---- exclamation ----

struct VoiceRecorder : game::ISoundPlayer {
  struct Call {
    game::SoundType sound;
    int index;
    float delay;
  };
  std::vector<Call> calls;
  // Registers this recorder as the sound player for as long as it lives. A test that declares no
  // recorder therefore runs without a player.
  game::Provision<game::ISoundPlayer> provision{*this};
  void PlaySound(game::SoundType sound, int index, float delay) override { calls.push_back({sound, index, delay}); }
};

class Exclamation : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& locale = game::LocaleManager::Instance();
    locale.CurrentLocaleDictionary = std::make_shared<std::unordered_map<std::string, std::string>>();
    (*locale.CurrentLocaleDictionary)["SID_UI_EXCLAMATION"] = texts;
    engine::GameObject& object = harness.GetEngine().CreateObject("ExclamationVFX");
    // Inactive while the parts are put together, so the effect first runs in Show(), when its
    // label is already set.
    object.SetActive(false);
    label = &object.AddComponent<engine::Text>();
    effect = &object.AddComponent<game::ExclamationVFX>();
    effect->Label = label;
  }
  // Shows the effect once and hides it again; returns the text it showed.
  std::string Show() {
    // Activation alone picks the text and asks for the voice, with no frame stepped, so the label
    // can be read on the next line.
    effect->GetGameObject().SetActive(true);
    std::string shown = label->GetText();
    effect->GetGameObject().SetActive(false);
    return shown;
  }

  std::string texts = "Great!,Superb!,Wow!";
  engine::HeadlessHarness harness;
  engine::Text* label = nullptr;
  game::ExclamationVFX* effect = nullptr;
};

TEST_F(Exclamation, ShowsOneVariantWithTheVoiceOfTheSameIndexHalfASecondLater) {
  VoiceRecorder voices;
  const std::vector<std::string> variants{"Great!", "Superb!", "Wow!"};
  std::vector<int> seen(3, 0);
  // A fixed seed makes the 60 picks the same in every run, so the check that each variant came up
  // cannot fail by chance.
  engine::Random::InitState(7);
  for (int n = 0; n < 60; ++n) {
    const std::string shown = Show();
    const auto at = std::find(variants.begin(), variants.end(), shown);
    // Has to stop the test here: an unknown text would give index 3, past the end of `seen`.
    ASSERT_NE(at, variants.end()) << shown;
    const int index = static_cast<int>(at - variants.begin());
    ++seen[static_cast<size_t>(index)];
    // The recorder keeps the calls of earlier rounds, so n + 1 in total means exactly one voice
    // for each showing.
    ASSERT_EQ(voices.calls.size(), static_cast<size_t>(n + 1));
    EXPECT_EQ(voices.calls.back().sound, game::SoundType::UI_EXCL_VOICE);
    EXPECT_EQ(voices.calls.back().index, index);
    // The delay is handed to the player as an argument and not waited for by the effect, which is
    // why the call is already there without any time passing.
    EXPECT_FLOAT_EQ(voices.calls.back().delay, 0.5f);
  }
  for (int count : seen) EXPECT_GT(count, 0) << "every variant comes up";
  EXPECT_EQ(effect->TextVariants, variants);
}

TEST_F(Exclamation, OnlyTheFirstSixVariantsAreChosen) {
  VoiceRecorder voices;
  // SetUp has already copied the old texts into the dictionary, so changing the member is not
  // enough and the entry is written again.
  texts = "a,b,c,d,e,f,g,h";
  (*game::LocaleManager::Instance().CurrentLocaleDictionary)["SID_UI_EXCLAMATION"] = texts;
  // Eight texts have indexes 0 to 7, and g (6) and h (7) must not come up. If all eight could be
  // picked evenly, 80 showings would miss both with a chance of 0.75 to the power of 80, about one
  // in ten billion.
  for (int n = 0; n < 80; ++n) Show();
  for (const auto& call : voices.calls) EXPECT_LT(call.index, 6);
}

TEST_F(Exclamation, WithoutSoundManagerTheTextStillShows) { EXPECT_FALSE(Show().empty()); }

TEST_F(Exclamation, WithoutLocalizationNothingHappens) {
  VoiceRecorder voices;
  // Removes the manager that SetUp filled. The label then keeps its empty text, and the recorder
  // shows that no voice is asked for either.
  game::LocaleManager::Destroy(true);
  EXPECT_EQ(Show(), "");
  EXPECT_TRUE(voices.calls.empty());
}

// ---- effects that hide after playing ----

class PlayedEffects : public ::testing::Test {
 protected:
  // An effect object, hidden as the scene holds it, with a 1 s particle system on a child.
  template <typename Effect>
  Effect& Make() {
    engine::GameObject& object = harness.GetEngine().CreateObject("VFX");
    object.SetActive(false);
    // As a child of the effect object the system is shown and hidden together with it.
    engine::GameObject& sparks = harness.GetEngine().CreateObject("Sparks", &object.GetTransform());
    engine::ParticleSystem& system = sparks.AddComponent<engine::ParticleSystem>();
    system.Duration = 1;
    system.Looping = false;
    system.EmissionRate = 0;
    // A single burst of 20 at time 0 and no steady emission, so the count is exactly 20 just after
    // a showing. The particles live 0.5 s, yet the object must stay for the full Duration of 1 s.
    system.Bursts = {{0, 20}};
    system.StartLifetime = {0.5f, 0.5f};
    Effect& effect = object.AddComponent<Effect>();
    effect.MainPS = &system;
    return effect;
  }
  engine::HeadlessHarness harness;
};

TEST_F(PlayedEffects, ShownByPlayVFXAndHiddenAfterTheSystemsDurationEachTime) {
  auto& effect = Make<game::VFXDisableAfterPlay>();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    effect.PlayVFX();
    EXPECT_TRUE(effect.GetGameObject().IsActiveSelf());
    harness.StepFrame();
    EXPECT_EQ(effect.MainPS->ParticleCount(), 20u) << "the burst plays again at every showing";
    // One frame and 0.9 s is still short of the 1 s duration; the further 0.15 s below goes past
    // it.
    harness.StepSeconds(0.9);
    EXPECT_TRUE(effect.GetGameObject().IsActiveSelf());
    harness.StepSeconds(0.15);
    EXPECT_FALSE(effect.GetGameObject().IsActiveSelf());
  }
}

TEST_F(PlayedEffects, NewSolvedPlaysOnceButACopyPlaysAgain) {
  auto& effect = Make<game::NewSolvedVFX>();
  EXPECT_FALSE(effect.IsPlaying());
  effect.PlayVFX(true);
  EXPECT_TRUE(effect.IsPlaying());
  EXPECT_TRUE(effect.GetGameObject().IsActiveSelf());
  // Past the 1 s duration, so the first showing is over before the second is tried.
  harness.StepSeconds(1.1);
  EXPECT_FALSE(effect.GetGameObject().IsActiveSelf());
  effect.PlayVFX(false);
  EXPECT_FALSE(effect.GetGameObject().IsActiveSelf()) << "an instance plays once";

  // The copy is made from an instance that has already played. It must not inherit that state, or
  // it would refuse to play as the original just did.
  engine::GameObject& copy = engine::Instantiate(effect.GetGameObject());
  auto* copied = copy.GetComponent<game::NewSolvedVFX>();
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->IsPlaying());
  copied->PlayVFX(false);
  EXPECT_TRUE(copy.IsActiveSelf());
  harness.StepSeconds(1.1);
  EXPECT_FALSE(copy.IsActiveSelf());
}

// ---- wave and spin ----

TEST(Wave, TheDefaultWaveReachesAnObjectFiveUnitsOutHalfwayPushesItAndDrawsItBack) {
  // Steps of 5 ms are fine enough to tell 0.06 s from the 0.075 s at which the front arrives.
  engine::HeadlessHarness harness({.fixedDelta = 0.005});
  engine::GameObject& object = harness.GetEngine().CreateObject("Piece");
  object.GetTransform().SetPosition({3, 4, 2});  // 5 from the centre
  auto& wave = object.AddComponent<game::WaveMeshEffect>();
  harness.StepFrame();  // first frame: the default wave starts now
  EXPECT_EQ(wave.InitialPos, glm::vec3(3, 4, 2));
  EXPECT_FLOAT_EQ(wave.Duration, 0.15f);
  EXPECT_EQ(wave.WaveRange, 10);
  // The front covers 10 units in 0.15 s, so after 0.06 s it is 4 units out, short of the object at
  // 5.
  harness.StepSeconds(0.06);
  EXPECT_EQ(object.GetTransform().Position(), glm::vec3(3, 4, 2)) << "the front is not there yet";
  harness.StepSeconds(0.09);  // to 0.15 s: pushed for the last 0.075 s at 2 units a second
  const glm::vec3 pushed = object.GetTransform().Position();
  const float moved = glm::length(pushed - glm::vec3(3, 4, 2));
  // 0.075 s at 2 units a second is 0.15. The tolerance of 0.02 is two steps' worth of movement,
  // 0.01 each.
  EXPECT_NEAR(moved, 0.15f, 0.02f);
  EXPECT_NEAR(pushed.x / pushed.y, 0.75f, 1e-4f) << "straight out from the centre";
  // Both the distance and the push lie in the x-y plane: 5 comes from 3 and 4 alone, and z stays
  // as it was.
  EXPECT_FLOAT_EQ(pushed.z, 2);
  // 0.25 s after the start, inside the pause that runs from 0.15 s to 0.3 s.
  harness.StepSeconds(0.1);
  EXPECT_EQ(wave.Phase, 1);
  EXPECT_EQ(object.GetTransform().Position(), pushed) << "a pause of one wave duration";
  harness.StepSeconds(4);
  EXPECT_LT(glm::length(object.GetTransform().Position() - glm::vec3(3, 4, 2)), 1e-3f);
}

TEST(Wave, AnObjectAtTheCentreStaysPut) {
  engine::HeadlessHarness harness;
  engine::GameObject& object = harness.GetEngine().CreateObject("Piece");
  // The object is at the origin, where the direction out from the centre has no length.
  // Normalising it would give NaN, which compares unequal to 0 and so would fail the check below.
  object.AddComponent<game::WaveMeshEffect>();
  harness.StepSeconds(0.5);
  const glm::vec3 position = object.GetTransform().Position();
  EXPECT_EQ(position, glm::vec3(0)) << position.x;
}

TEST(Spin, TurnsAboutItsOwnAxesByAngleEverySecond) {
  engine::HeadlessHarness harness;
  engine::GameObject& object = harness.GetEngine().CreateObject("Star");
  // Tilted first, so that its own z axis no longer matches its parent's and a turn about the wrong
  // one would show.
  object.GetTransform().SetLocalRotation(engine::Euler({90, 0, 0}));
  object.AddComponent<game::Rotate>();  // 10 degrees a second about its own z
  harness.StepSeconds(3);
  // 3 s at 10 degrees a second is 30 degrees. Multiplying on the right applies the turn in the
  // object's own, already tilted frame.
  const glm::quat expected = engine::Euler({90, 0, 0}) * engine::Euler({0, 0, 30});
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped; 1 means equal.
  EXPECT_NEAR(std::abs(glm::dot(object.GetTransform().LocalRotation(), expected)), 1.0f, 1e-4f);
}

}  // namespace
