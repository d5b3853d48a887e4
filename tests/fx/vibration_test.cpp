// The game's vibration switch plays through a registered device, else through the engine's haptics.
#include "fx/vibration.h"

#include <gtest/gtest.h>

#include "core/interface_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/haptics.h"

namespace {

// Counts the calls and ignores their arguments, so the test shows where a vibration goes, not how
// long or strong it is.
struct Recorder : game::IVibrationDevice {
  int count = 0;
  void Vibrate(int, int) override { ++count; }
};

TEST(Vibration, GoesToTheEnginesHapticsUnlessADeviceIsRegisteredAndOnlyWhenOn) {
  engine::Engine engine;
  engine::Haptics& haptics = engine.Service<engine::Haptics>();
  // IsOn is static and outlives the test: it is set here so as not to depend on earlier tests, and
  // put back to true at the end.
  game::Vibration::IsOn = true;
  game::Vibration::VibrateDefault();
  EXPECT_EQ(haptics.Count(), 1);
  {
    Recorder recorder;
    game::Provision<game::IVibrationDevice> provision(recorder);
    game::Vibration::VibrateDefault();
    EXPECT_EQ(recorder.count, 1);
    // Still 1 from the call before: a registered device replaces the haptics, it does not add to
    // them.
    EXPECT_EQ(haptics.Count(), 1);
  }
  game::Vibration::IsOn = false;
  game::Vibration::VibrateDefault();
  EXPECT_EQ(haptics.Count(), 1);
  game::Vibration::IsOn = true;
}

}  // namespace
