// An interface panel that reaches into the scene flow, which itself includes the panel: a cycle.
#pragma once

#include "flow/menu.h"
