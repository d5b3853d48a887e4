#include "services/attribution_comp.h"

#include "engine/core/engine.h"
#include "engine/platform/attribution_sdk.h"

#ifndef PRISMORA_ATTRIBUTION_DEV_KEY
#define PRISMORA_ATTRIBUTION_DEV_KEY ""
#endif
#ifndef PRISMORA_APP_ID
#define PRISMORA_APP_ID "kor.vela.prismora"
#endif

namespace game {

const std::string AttributionComp::kAppId = PRISMORA_APP_ID;

namespace {
// The attribution developer key (22 letters and digits): a build setting, handed to the SDK only.
constexpr const char* kDevKey = PRISMORA_ATTRIBUTION_DEV_KEY;
}  // namespace

void AttributionComp::Start() {
  engine::AttributionSdk& sdk = GetEngine().Service<engine::AttributionSdk>();
  sdk.SetDevKey(kDevKey);
  sdk.SetAppId(kAppId);
  sdk.Start(kDevKey, kCallbackObject);
}

}  // namespace game
