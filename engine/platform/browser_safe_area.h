#pragma once

// The web's safe area: the page's CSS `env(safe-area-inset-*)` (a phone's notch, rounded corners and home
// bar, given when the page's viewport has `viewport-fit=cover`), read from the page's probe element
// `#safe-area-probe` (web/index.html), whose padding is those insets. The insets are CSS pixels of the
// window; the backend scales them to the screen it is asked about. A page without the probe, or a browser
// without the insets, gives the whole screen. Nothing on the desktop.

#include <memory>

#include "engine/platform/safe_area.h"

namespace engine {

// The backend that reads the page's insets on every call (they change with the orientation); null
// outside the browser.
std::unique_ptr<SafeArea::Backend> MakeBrowserSafeAreaBackend();

}  // namespace engine
