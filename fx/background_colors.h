// IBackgroundColors: the colours the camera's gradient background paints, as the configuration gives
// them (fx/camera_gradient_background.h). The configuration manager implements it and is registered for
// it while it lives (core/interface_registry.h); with none registered there are no colours.
#pragma once

#include <memory>

#include "settings/records/str_pair.h"

namespace game {

class IBackgroundColors {
 public:
  virtual ~IBackgroundColors() = default;
  // (top colour, bottom colour) in HTML notation; null, or either one none, when the settings give none.
  virtual std::shared_ptr<StrPair> BackColorPair() const = 0;
};

}  // namespace game
