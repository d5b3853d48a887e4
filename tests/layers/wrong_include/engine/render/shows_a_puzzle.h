// An engine header that reaches into the game: the include check must refuse it.
#pragma once

#include "engine/core/component.h"
#include "puzzle/prismora.h"
