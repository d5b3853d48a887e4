/*
 * Binds two command-line options to an AdsCommandLine, then, once parsing is done, passes the
 * values that were given to the engine's services.
 */
#include "app/ads_command_line.h"

#include <memory>

#include "engine/platform/analytics_sdk.h"
#include "services/ad_mediation.h"

namespace game {

// Both options hold a reference to `options`, so it must stay alive and in place until `cli` has
// parsed.
void RegisterAdsCommandLine(CLI::App& cli, AdsCommandLine& options) {
  cli.add_option_function<std::string>(
         "--ads",
         [&options](const std::string& text) {
           engine::Result<engine::TestAdNetwork::Settings> ads = engine::TestAdNetwork::Settings::Parse(text);
           // Throwing before the assignment leaves options.ads untouched, and CLI11 reports the
           // failure as a parse error.
           if (!ads) throw CLI::ValidationError("--ads", ads.Error());
           options.ads = *ads;
         },
         "Test ad network: fill=RATE,load=SECONDS,fail-display=RATE[,length=SECONDS,watch=SECONDS,seed=N]")
      ->option_text("SETTINGS");
  cli.add_option("--analytics-url", options.analyticsUrl,
                 "Post the analytics events to this collector (http or https); none: they stay on this machine")
      ->check(CLI::Validator(
          [](std::string& value) {
            // An empty string tells CLI11 the value is accepted. Searching with rfind from
            // position 0 matches only a prefix, and case counts, so an upper-case scheme is
            // refused.
            return value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0
                       ? std::string()
                       : "expected an http:// or https:// address";
          },
          "URL"))
      ->option_text("URL");
}

void ApplyAdsCommandLine(engine::Engine& engine, const AdsCommandLine& options) {
  // Without --ads the optional is empty and the mediation service keeps the network it has.
  if (options.ads) {
    engine.Service<engine::AdMediationService>().Use(std::make_unique<engine::TestAdNetwork>(engine, *options.ads));
  }
  if (!options.analyticsUrl.empty()) engine.Service<engine::AnalyticsSdk>().SetCollectorUrl(options.analyticsUrl);
}

}  // namespace game
