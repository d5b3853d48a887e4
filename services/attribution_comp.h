// AttributionComp: starts the install-attribution SDK once, on its first frame.
//
// It hands the SDK the developer key and the application id "kor.vela.prismora", then starts it with
// the key and the name of the object the SDK's callbacks go to. The key and the id are build settings
// (CMake PRISMORA_ATTRIBUTION_DEV_KEY and PRISMORA_APP_ID, cmake/Libraries.cmake); the key is never
// logged. The analytics manager adds it to its own object.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

class AttributionComp : public engine::Component {
 public:
  static const std::string kAppId;                                    // "kor.vela.prismora" (build setting)
  static constexpr const char* kCallbackObject = "AnalyticsManager";  // the object that receives the callbacks

 protected:
  void Start() override;
};

}  // namespace game
