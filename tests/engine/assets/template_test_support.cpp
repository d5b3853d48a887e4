/*
 * Ties the names Probe, Marker and Mode use in template data to their C++ members and values, from
 * namespace scope, so no function here has to be called first.
 */
#include "template_test_support.h"

#include "engine/assets/component_registry.h"

namespace templates_test {

namespace {
// The comma expression runs the registration and then yields true, which gives the call a variable
// to initialize at namespace scope. Names pair with enumerators, not positions: "Fast" stands for
// 7, not 2.
[[maybe_unused]] const bool kModeNames =
    (engine::RegisterEnumNames<Mode>({{"Off", Mode::Off}, {"Slow", Mode::Slow}, {"Fast", Mode::Fast}}), true);
}  // namespace

// The members Awake fills, such as awakeCount and speedAtAwake, are left out because they record
// results rather than take input.
ENGINE_REGISTER_COMPONENT(Probe, engine::Field("Flag", &Probe::Flag), engine::Field("Count", &Probe::Count),
                          engine::Field("Small", &Probe::Small), engine::Field("Big", &Probe::Big),
                          engine::Field("Speed", &Probe::Speed), engine::Field("Precise", &Probe::Precise),
                          engine::Field("Label", &Probe::Label), engine::Field("Size", &Probe::Size),
                          engine::Field("Offset", &Probe::Offset), engine::Field("Weights", &Probe::Weights),
                          engine::Field("Turn", &Probe::Turn), engine::Field("Tint", &Probe::Tint),
                          engine::Field("Speeds", &Probe::Speeds), engine::Field("Target", &Probe::Target),
                          engine::Field("Anchor", &Probe::Anchor), engine::Field("Peer", &Probe::Peer),
                          engine::Field("Peers", &Probe::Peers), engine::Field("Numbers", &Probe::Numbers),
                          engine::Field("Words", &Probe::Words), engine::Field("Shape", &Probe::Shape),
                          engine::Field("Notes", &Probe::Notes), engine::Field("Shapes", &Probe::Shapes),
                          engine::Field("Prefab", &Probe::Prefab));

// Unlisted must get no such entry, or it would stop being the unregistered case.
ENGINE_REGISTER_COMPONENT(Marker, engine::Field("Value", &Marker::Value));

}  // namespace templates_test
