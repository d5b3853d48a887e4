// A game header, included from the engine by the fixture beside it.
#pragma once

#include "engine/core/component.h"
