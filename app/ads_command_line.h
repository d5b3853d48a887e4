// The game's ad and analytics options.
//
//   prismora [--ads fill=0.8,load=2,fail-display=0] [--analytics-url URL]
//
// `--ads` sets the desktop test ad network (services/test_ad_network.h): fill rate, load time in
// seconds, display failure rate, and optionally the ad's length, a self-close after `watch` seconds
// (headless runs) and the draw seed. A value out of range or an unknown key stops the game with exit 2.
// `--analytics-url URL` posts the analytics events to that collector (engine/platform/analytics_sdk.h);
// without it no event leaves the machine.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "services/test_ad_network.h"

namespace game {

struct AdsCommandLine {
  std::optional<engine::TestAdNetwork::Settings> ads;  // --ads, parsed
  std::string analyticsUrl;
};

void RegisterAdsCommandLine(CLI::App& cli, AdsCommandLine& options);

// Installs the test ad network's settings and the analytics collector in `engine`.
void ApplyAdsCommandLine(engine::Engine& engine, const AdsCommandLine& options);

}  // namespace game
