/*
 * Starts the service with the test ad network and lets Use swap it; a null replacement is ignored,
 * so Sdk() keeps an object to return.
 */
#include "services/ad_mediation.h"

#include "services/test_ad_network.h"

namespace engine {

AdMediationService::AdMediationService(Engine& engine)
    : sdk_(std::make_unique<TestAdNetwork>(engine, TestAdNetwork::Settings{})) {}

AdMediationService::~AdMediationService() = default;

void AdMediationService::Use(std::unique_ptr<AdMediation> sdk) {
  if (sdk) sdk_ = std::move(sdk);
}

}  // namespace engine
