// The engine's object base reaching up into the interface and the platform: both are above engine/core.
#pragma once

#include "engine/platform/window.h"
#include "engine/ui/button.h"
