// Helpers of the ads and analytics tests: the analytics log read back as events, and a harness with the
// analytics manager of the start-up scene (MetricsComp on its object).
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/testing/headless_harness.h"

namespace services_test {

struct LoggedEvent {
  std::string name;
  nlohmann::ordered_json parameters;
  nlohmann::ordered_json line;  // the whole line
};

// Every event of the analytics log of `harness`'s data folder, oldest first.
std::vector<LoggedEvent> ReadEvents(engine::HeadlessHarness& harness);
// The events named `name`.
std::vector<LoggedEvent> EventsNamed(engine::HeadlessHarness& harness, const std::string& name);
// A loopback port that was free a moment ago (nobody listens there).
int FreeLoopbackPort();
// Makes the analytics manager as the start-up scene holds it: an object with MetricsComp, then the manager.
void CreateAnalyticsManager(engine::Engine& engine);

}  // namespace services_test
